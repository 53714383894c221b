// tangent-host-bake: the `bake` subcommand of tangent-host, which runs this
// program beside it with the arguments after "bake".
#include <string>
#include <vector>

#include "tools/tangent_host/bake/command.h"
#include "tools/tangent_host/import/import_child.h"

int main(int argc, char** argv) {
    // each file's import runs in a process of this program's own where
    // tangent-host is not beside it
    if (tangent_host::IsImportChildCall(argc, argv)) {
        return tangent_host::RunImportChild(argc, argv);
    }
    return tangent_host::RunBakeCommand(std::vector<std::string>(argv + 1, argv + argc),
                                        argc > 0 ? argv[0] : nullptr);
}
