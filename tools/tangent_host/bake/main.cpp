// tangent-host-bake: the `bake` subcommand of tangent-host, which runs this
// program beside it with the arguments after "bake".  Started with
// --import-child, it is the bounded import of one of the bake's files.
#include <cstring>
#include <string>
#include <vector>

#include "tools/tangent_host/bake/bounded_import.h"
#include "tools/tangent_host/bake/command.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], tangent_host::kImportChildArgument) == 0) {
        return tangent_host::RunImportChild(argc, argv);
    }
    return tangent_host::RunBakeCommand(std::vector<std::string>(argv + 1, argv + argc),
                                        argc > 0 ? argv[0] : nullptr);
}
