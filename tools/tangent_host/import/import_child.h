// The import process's side of ImportInOwnProcess (import_process.h): both
// programs become it when started with import_protocol::kMode, before they
// look at their command line.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_IMPORT_IMPORT_CHILD_H
#define VELBROOK_TOOLS_TANGENT_HOST_IMPORT_IMPORT_CHILD_H

namespace tangent_host {

bool IsImportChildCall(int argc, char** argv);

// Imports the file the arguments name under their memory limit and streams
// the outcome to import_protocol::kResultFd; the exit code is 0 once the
// outcome is sent whole, whatever it is.
int RunImportChild(int argc, char** argv);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_IMPORT_IMPORT_CHILD_H
