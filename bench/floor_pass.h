// The least work any pass writing Calculate's output must do on a mesh.  In
// a file of its own, which sees no mesh class, so every call goes through
// the interface table as the module's calls do.
#ifndef VELBROOK_BENCH_FLOOR_PASS_H
#define VELBROOK_BENCH_FLOOR_PASS_H

#include "sdk/plugin_sdk.h"

namespace bench_mesh {

// Empties the output lists, then reads every face record and every corner's
// position, texture coordinate and normal once, appending a tangent and a
// binormal per corner and both index records per face.
void RunFloor(QuarvelC_SDK_105::IMesh& mesh);

}  // namespace bench_mesh

#endif  // VELBROOK_BENCH_FLOOR_PASS_H
