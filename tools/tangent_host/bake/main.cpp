// tangent-host-bake: the `bake` subcommand of tangent-host, which runs this
// program beside it with the arguments after "bake".
#include <string>
#include <vector>

#include "tools/tangent_host/bake/command.h"

int main(int argc, char** argv) {
    return tangent_host::RunBakeCommand(std::vector<std::string>(argv + 1, argv + argc),
                                        argc > 0 ? argv[0] : nullptr);
}
