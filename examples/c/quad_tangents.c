/* The tangents of one textured quad through the C interface.  Plain C89:
 * build with  cc -std=c89 quad_tangents.c -lvelbrook_c  */
#include <stdio.h>

#include <velbrook/velbrook.h>

int main(void) {
    /* four vertices of a unit square in the xy plane, facing +z */
    const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const float texcoords[] = {0, 0, 1, 0, 1, 1, 0, 1};
    const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    /* one face of four corners; every attribute uses the same indices */
    const velbrook_uint32 corner_counts[] = {4};
    const velbrook_uint32 indices[] = {0, 1, 2, 3};
    float tangents[4 * 3];
    float binormals[4 * 3];
    char message[256];
    velbrook_mesh mesh;
    velbrook_output output;
    unsigned long corner = 0;

    mesh.positions.data = positions;
    mesh.positions.count = 4;
    mesh.positions.stride = 0; /* packed: 3 floats a vertex */
    mesh.texcoords.data = texcoords;
    mesh.texcoords.count = 4;
    mesh.texcoords.stride = 0;
    mesh.normals.data = normals;
    mesh.normals.count = 4;
    mesh.normals.stride = 0;
    mesh.face_count = 1;
    mesh.corner_counts = corner_counts;
    mesh.position_indices = indices;
    mesh.texcoord_indices = indices;
    mesh.normal_indices = indices;

    output.tangents = tangents;
    output.binormals = binormals;
    output.welded_indices = NULL; /* not wanted */
    output.corner_capacity = 4;

    if (velbrook_calculate(&mesh, &output, NULL, NULL, message, sizeof message) != VELBROOK_OK) {
        fprintf(stderr, "velbrook: %s\n", message);
        return 1;
    }
    for (corner = 0; corner < 4; ++corner) {
        const float* tangent = tangents + 3 * corner;
        const float* binormal = binormals + 3 * corner;
        printf("corner %lu: tangent (%g, %g, %g) binormal (%g, %g, %g)\n", corner, tangent[0],
               tangent[1], tangent[2], binormal[0], binormal[1], binormal[2]);
    }
    printf("velbrook %s\n", velbrook_version());
    return 0;
}
