// How many threads the tool's parallel work uses: the cores this process may
// run on, which a CPU affinity mask (taskset, a container) may make fewer
// than the machine has.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_CONVERT_WORKER_COUNT_H
#define VELBROOK_TOOLS_TANGENT_HOST_CONVERT_WORKER_COUNT_H

namespace tangent_host {

unsigned WorkerCount();

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_CONVERT_WORKER_COUNT_H
