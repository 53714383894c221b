// Calculate on every way out: each kind of exception thrown by each host call
// of a run, by each progress report, and by the error reporter itself.  In
// the sanitizer build and under valgrind these runs also show that no path
// leaks or touches released memory.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/memory_mesh.h"
#include "host/reporters.h"
#include "tests/bits.h"
#include "test_support/module_under_test.h"

namespace {

namespace sdk = QuarvelC_SDK_105;
using testing_bits::Bits;

// A quad and a triangle sharing an edge: both passes, quad splitting and
// welding across faces all take part.
host::MeshData QuadAndTriangle() {
    host::MemoryMesh builder;
    host::MeshData& data = builder.data();
    data.name = u"failing";
    data.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
    data.texcoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}};
    data.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    builder.AddFace({0, 1, 2, 3});
    builder.AddFace({1, 4, 2});
    return data;
}
constexpr std::size_t kCorners = 7;

struct HostFault {};

struct Thrower {
    const char* kind;
    std::function<void()> raise;
    std::string reported;
};

char* MutableText() {
    static char text[] = "mutable text";
    return text;
}

const std::vector<Thrower>& Throwers() {
    static const std::vector<Thrower> throwers = {
        {"runtime_error", [] { throw std::runtime_error("host failed"); }, "host failed"},
        {"bad_alloc", [] { throw std::bad_alloc(); }, std::bad_alloc().what()},
        {"MeshIndexError", [] { throw host::MeshIndexError("index"); }, "index"},
        {"int", [] { throw 42; }, "Unhandled exception"},
        {"const char*", [] { throw "constant text"; }, "constant text"},
        {"char*", [] { throw MutableText(); }, "mutable text"},
        {"class of its own", [] { throw HostFault{}; }, "Unhandled exception"},
    };
    return throwers;
}

// The host objects of one run, with the order of reports kept: 'p' for a
// progress report, 'e' for an error report.
struct HostRun {
    host::MemoryMesh mesh{QuadAndTriangle()};
    host::RecordingProgressReporter progress;
    host::RecordingErrorReporter errors;
    std::string events;
    std::size_t mesh_calls = 0;

    HostRun() {
        progress.set_hook([this](const host::ProgressReport&) { events += 'p'; });
        errors.set_hook([this](const std::string&) { events += 'e'; });
    }

    float Calculate(bool with_progress) {
        return testing_module::Calculator().Calculate(&mesh, nullptr, &errors,
                                                      with_progress ? &progress : nullptr);
    }
};

std::size_t MeshCallsOfACompleteRun() {
    HostRun run;
    run.mesh.set_recording(true);
    run.Calculate(true);
    EXPECT_EQ(run.mesh.output().tangents.size(), kCorners);
    return run.mesh.calls().size();
}

TEST(CalculateFailurePaths, AnyMeshCallThrowingAnythingIsReportedOnceAfterTheClosingReport) {
    const std::size_t calls = MeshCallsOfACompleteRun();
    ASSERT_GT(calls, 100u);
    for (const bool with_progress : {true, false}) {
        for (std::size_t failing_call = 0; failing_call < calls; ++failing_call) {
            for (const Thrower& thrower : Throwers()) {
                SCOPED_TRACE(::testing::Message() << thrower.kind << " at mesh call " << failing_call
                                                  << (with_progress ? "" : ", no progress reporter"));
                HostRun run;
                run.mesh.set_hook([&](const host::MeshCall&) {
                    if (run.mesh_calls++ == failing_call) {
                        thrower.raise();
                    }
                });
                EXPECT_EQ(Bits(run.Calculate(with_progress)), Bits(1.0f));
                EXPECT_EQ(run.errors.errors(), std::vector<std::string>{thrower.reported});
                EXPECT_EQ(run.mesh_calls, failing_call + 1) << "the mesh was used after it failed";
                if (with_progress) {
                    ASSERT_FALSE(run.progress.reports().empty());
                    EXPECT_EQ(run.progress.reports().back(), (host::ProgressReport{u"", 0}));
                    EXPECT_EQ(run.events.substr(run.events.size() - 2), "pe");
                } else {
                    EXPECT_EQ(run.events, "e");
                }
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
}

TEST(CalculateFailurePaths, AThrowingPercentReportFailsTheRunAndAThrowingClosingReportDoesNot) {
    for (std::size_t failing_report = 0; failing_report < 4; ++failing_report) {
        for (const Thrower& thrower : Throwers()) {
            SCOPED_TRACE(::testing::Message() << thrower.kind << " at report " << failing_report);
            HostRun run;
            std::size_t reports = 0;
            run.progress.set_hook([&](const host::ProgressReport&) {
                run.events += 'p';
                if (reports++ == failing_report) {
                    thrower.raise();
                }
            });
            EXPECT_EQ(Bits(run.Calculate(true)), Bits(1.0f));
            EXPECT_EQ(run.progress.reports().back(), (host::ProgressReport{u"", 0}));
            if (failing_report < 3) {
                EXPECT_EQ(run.errors.errors(), std::vector<std::string>{thrower.reported});
                EXPECT_EQ(run.events, std::string(failing_report + 2, 'p') + "e");
            } else {
                EXPECT_TRUE(run.errors.errors().empty());
                EXPECT_EQ(run.mesh.output().tangents.size(), kCorners);
                EXPECT_EQ(run.events, "pppp");
            }
        }
    }
}

TEST(CalculateFailurePaths, WhatTheErrorReporterThrowsLeavesCalculateAfterTheClosingReport) {
    for (const Thrower& thrower : Throwers()) {
        SCOPED_TRACE(thrower.kind);
        HostRun run;
        run.mesh.set_hook([](const host::MeshCall& call) {
            if (call.operation == host::MeshOperation::AddTangent && call.first == 3) {
                throw std::runtime_error("fourth tangent refused");
            }
        });
        run.errors.set_hook([&](const std::string&) {
            run.events += 'e';
            thrower.raise();
        });
        bool left = false;
        try {
            run.Calculate(true);
        } catch (...) {
            left = true;
        }
        EXPECT_TRUE(left);
        EXPECT_EQ(run.errors.errors(), std::vector<std::string>{"fourth tangent refused"});
        EXPECT_EQ(run.events, "pppe");
        // the mesh keeps what was appended before the failure
        EXPECT_EQ(run.mesh.output().tangents.size(), 3u);
    }
}

}  // namespace
