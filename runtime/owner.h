// Holds one object and hands it to Release on the way out unless it was
// released first (the module's std::unique_ptr with a deleter).
#ifndef VELBROOK_RUNTIME_OWNER_H
#define VELBROOK_RUNTIME_OWNER_H

namespace velbrook {

template <typename T, typename Release>
class Owner {
public:
    explicit Owner(T* object) noexcept : object_(object) {}
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    ~Owner() {
        if (object_ != nullptr) {
            Release{}(object_);
        }
    }

    T* get() const noexcept { return object_; }

    // Gives the object up without releasing it.
    T* release() noexcept {
        T* object = object_;
        object_ = nullptr;
        return object;
    }

private:
    T* object_;
};

}  // namespace velbrook

#endif  // VELBROOK_RUNTIME_OWNER_H
