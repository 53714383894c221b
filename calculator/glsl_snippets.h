// The two GLSL functions the host pastes into its shaders.
//
// OS2TS(osNorm, tan, biNorm, norm) returns (dot(osNorm, tan),
// dot(osNorm, biNorm), dot(osNorm, norm)): the transpose of the frame as
// passed, not normalised.  It agrees in direction with ObjectToTangent only
// for an orthonormal frame (right- or left-handed).
//
// TS2OS(tsNorm, tan, biNorm, norm) returns
// tsNorm.x * tan + tsNorm.y * biNorm + tsNorm.z * norm, not normalised: the
// combination TangentToObject forms before it normalises.
#ifndef VELBROOK_CALCULATOR_GLSL_SNIPPETS_H
#define VELBROOK_CALCULATOR_GLSL_SNIPPETS_H

namespace velbrook::glsl {

inline constexpr char kObjectToTangent[] =
    "vec3 OS2TS ( vec3 osNorm, vec3 tan, vec3 biNorm, vec3 norm ) {   "
    "return osNorm * mat3(tan,biNorm,norm); }";

inline constexpr char kTangentToObject[] =
    "vec3 TS2OS ( vec3 tsNorm, vec3 tan, vec3 biNorm, vec3 norm ) {   "
    "return tsNorm * mat3 ( tan.x,biNorm.x,norm.x, tan.y,biNorm.y,norm.y,  "
    "tan.z,biNorm.z,norm.z);}";

static_assert(sizeof(kObjectToTangent) == 105 + 1);
static_assert(sizeof(kTangentToObject) == 159 + 1);

}  // namespace velbrook::glsl

#endif  // VELBROOK_CALCULATOR_GLSL_SNIPPETS_H
