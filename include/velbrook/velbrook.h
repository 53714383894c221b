/* Velbrook's tangent basis over plain arrays, for engines and pipelines.
 *
 * One call takes a mesh as the caller keeps it (positions, texture
 * coordinates and normals in float arrays with a stride, faces of three or
 * four corners with an index array per attribute) and writes a tangent and a
 * binormal for every face corner.  The results are bit for bit those of the
 * plug-in module's Calculate on the same mesh: the library is built from the
 * module's own sources.  Two further calls convert vectors between object
 * space and the tangent space of a basis, and two return the GLSL functions
 * that do the same on the GPU.
 *
 * Every call returns VELBROOK_OK or an error status; on an error it writes
 * one line of text into the caller's message buffer (cut to fit, always
 * null-terminated when the buffer has room for one character).  Bad input
 * (VELBROOK_ERROR_ARGUMENT) is found before anything is calculated, and
 * nothing is written into the caller's result arrays then.  Nothing is ever
 * written outside them.  No call lets a C++ exception out.
 * All calls may run on any thread at the same time; none keeps state.
 *
 * The header is plain C89 and also compiles as C++.
 */
#ifndef VELBROOK_VELBROOK_H
#define VELBROOK_VELBROOK_H

#include <stddef.h>

#if defined(_WIN32)
#if defined(VELBROOK_C_BUILDING)
#define VELBROOK_C_API __declspec(dllexport)
#else
#define VELBROOK_C_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define VELBROOK_C_API __attribute__((visibility("default")))
#else
#define VELBROOK_C_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define VELBROOK_OK 0
/* A null pointer, a count or stride that does not fit, a corner count other
 * than 3 or 4, an index past the end of its array, or result arrays too
 * small for the mesh: nothing was calculated. */
#define VELBROOK_ERROR_ARGUMENT 1
/* The calculation failed (memory ran out, or the mesh is too large for the
 * module's tables); the message is the module's own text.  The results are
 * written straight into the caller's arrays as the module makes them, so
 * after this status they may hold the corners done before the failure, as
 * the module leaves a host's mesh. */
#define VELBROOK_ERROR_CALCULATION 2

/* A 32-bit unsigned integer (unsigned int on every platform the library is
 * built for). */
typedef unsigned int velbrook_uint32;

/* One attribute array: `count` elements of 3 floats (positions, normals) or
 * 2 floats (texture coordinates), element i starting `stride` bytes after
 * element i - 1.  A stride of 0 means the elements follow each other
 * without gaps.  The floats of one element are consecutive; the data and
 * the stride must be aligned to 4 bytes. */
typedef struct velbrook_attribute {
    const float* data;
    size_t count;
    size_t stride;
} velbrook_attribute;

/* The mesh.  Face f has corner_counts[f] corners (3 or 4); the corners of
 * all faces follow each other in the index arrays, face by face, so corner
 * k of face f is entry corner_counts[0] + ... + corner_counts[f - 1] + k.
 * Each index array holds one entry per corner into its attribute.  A quad
 * is split into the triangles (0, 1, 2) and (0, 2, 3).  Indices must be
 * below 2^31 and below their attribute's count; at most 2^32 - 1 faces. */
typedef struct velbrook_mesh {
    velbrook_attribute positions;
    velbrook_attribute texcoords;
    velbrook_attribute normals;
    size_t face_count;
    const velbrook_uint32* corner_counts;
    const velbrook_uint32* position_indices;
    const velbrook_uint32* texcoord_indices;
    const velbrook_uint32* normal_indices;
} velbrook_mesh;

/* Where the results go: 3 floats per corner in tangents and in binormals,
 * and, if welded_indices is not null, one entry per corner: the index the
 * module's face records give the corner's welded tangent and binormal in
 * its lists (tangent-host's tangent_index column).  The module gives every
 * corner entries of its own, so today this is the corner's own number;
 * corners welded together carry equal tangents and binormals.
 * corner_capacity is the number of corners each array has room for; a mesh
 * with more corners is refused. */
typedef struct velbrook_output {
    float* tangents;
    float* binormals;
    velbrook_uint32* welded_indices;
    size_t corner_capacity;
} velbrook_output;

/* Called at 0, 50 and 100 percent and once more with an empty text at 0
 * when the calculation ends, on every way out.  The text is ASCII, valid
 * only during the call. */
typedef void (*velbrook_progress_function)(void* context, const char* text, int percent);

/* Calculates a tangent and a binormal per face corner.  progress may be
 * null; message may be null when message_size is 0. */
VELBROOK_C_API int velbrook_calculate(const velbrook_mesh* mesh, const velbrook_output* output,
                                      velbrook_progress_function progress,
                                      void* progress_context, char* message,
                                      size_t message_size);

/* Converts count vectors (3 floats each) with count bases (9 floats each:
 * normal, binormal, tangent) into count results (3 floats each), as the
 * module's ObjectToTangent and TangentToObject do one at a time.  The
 * results may be the vectors' own array. */
VELBROOK_C_API int velbrook_object_to_tangent(const float* bases, const float* vectors,
                                              float* results, size_t count, char* message,
                                              size_t message_size);
VELBROOK_C_API int velbrook_tangent_to_object(const float* bases, const float* vectors,
                                              float* results, size_t count, char* message,
                                              size_t message_size);

/* "MAJOR.MINOR.PATCH", the module's version. */
VELBROOK_C_API const char* velbrook_version(void);

/* The GLSL functions OS2TS and TS2OS, the texts the module hands its host. */
VELBROOK_C_API const char* velbrook_glsl_object_to_tangent(void);
VELBROOK_C_API const char* velbrook_glsl_tangent_to_object(void);

#ifdef __cplusplus
}
#endif

#endif /* VELBROOK_VELBROOK_H */
