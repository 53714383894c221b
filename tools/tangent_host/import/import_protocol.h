// What the import process (import_child.h) and the tool that starts it
// (import_process.h) agree on: the descriptors the child finds open, and the
// first byte of its result, which says what follows.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_IMPORT_IMPORT_PROTOCOL_H
#define VELBROOK_TOOLS_TANGENT_HOST_IMPORT_IMPORT_PROTOCOL_H

namespace tangent_host::import_protocol {

// The first argument that makes a program the import process; the others
// are the normals (a digit, NormalMaking's value), what a mesh must hold
// (kNeeds), the memory limit in bytes and the file's path.
inline constexpr char kMode[] = "--import-child";
inline constexpr int kArgumentCount = 6;   // the program's name included

// What a mesh must hold to be kept, as two digits, each '1' (needed) or '0':
// texture coordinates, then normals (ImportSettings' texcoords_needed and
// normals_needed; a bake's HIGH needs no texture coordinates, its cage
// neither those nor normals).
inline constexpr int kNeedsLength = 2;

// The child's stdout and stderr go to a pipe of their own, read by the tool,
// so that whatever Assimp, its readers or the C library print there never
// reaches the user's terminal as lines of its own.
inline constexpr int kResultFd = 3;        // the outcome, then what it names
inline constexpr int kRanOutFd = 4;        // one byte once an allocation failed

enum Outcome : char {
    kFile = 'F',          // the file, as SendImportedFile streams it
    kOutOfMemory = 'M',   // nothing
    kRefused = 'R',       // an InputError's text, to the end
    kFailed = 'X',        // any other exception's text, to the end
};

}  // namespace tangent_host::import_protocol

#endif  // VELBROOK_TOOLS_TANGENT_HOST_IMPORT_IMPORT_PROTOCOL_H
