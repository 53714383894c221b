// tangent-host-convert: the `convert` subcommand of tangent-host, which runs
// this program beside it with the arguments after "convert".
#include <string>
#include <vector>

#include "tools/tangent_host/convert/command.h"
#include "tools/tangent_host/import/import_child.h"

int main(int argc, char** argv) {
    // the import of the mesh file runs in a process of this program's own
    if (tangent_host::IsImportChildCall(argc, argv)) {
        return tangent_host::RunImportChild(argc, argv);
    }
    return tangent_host::RunConvertCommand(std::vector<std::string>(argv + 1, argv + argc),
                                           argc > 0 ? argv[0] : nullptr);
}
