// The host's plug-in manager, with the answer to RegisterPlugin under the
// caller's control: any 8-bit value, or a throw from a hook.
#ifndef VELBROOK_HOST_PLUGIN_MANAGER_H
#define VELBROOK_HOST_PLUGIN_MANAGER_H

#include <cstdint>
#include <functional>
#include <vector>

#include "sdk/plugin_sdk.h"

namespace host {

class RecordingPluginManager final : public QuarvelC_SDK_105::IPluginManager {
public:
    // Runs before the answer is given; may throw anything.
    using Hook = std::function<void(QuarvelC_SDK_105::IPlugin*)>;

    explicit RecordingPluginManager(std::uint8_t answer = 1) : answer_(answer) {}
    RecordingPluginManager(const RecordingPluginManager&) = delete;
    RecordingPluginManager& operator=(const RecordingPluginManager&) = delete;
    ~RecordingPluginManager() = default;

    void set_answer(std::uint8_t answer) { answer_ = answer; }
    void set_hook(Hook hook) { hook_ = std::move(hook); }

    // Every plug-in offered, in order, accepted or not.
    const std::vector<QuarvelC_SDK_105::IPlugin*>& offered() const { return offered_; }

    std::uint8_t RegisterPlugin(QuarvelC_SDK_105::IPlugin* plugin) override {
        offered_.push_back(plugin);
        if (hook_) {
            hook_(plugin);
        }
        return answer_;
    }

private:
    std::uint8_t answer_;
    Hook hook_;
    std::vector<QuarvelC_SDK_105::IPlugin*> offered_;
};

}  // namespace host

#endif  // VELBROOK_HOST_PLUGIN_MANAGER_H
