// tangent-host-convert: the `convert` subcommand of tangent-host, which runs
// this program beside it with the arguments after "convert".
#include <string>
#include <vector>

#include "tools/tangent_host/convert/command.h"

int main(int argc, char** argv) {
    return tangent_host::RunConvertCommand(std::vector<std::string>(argv + 1, argv + argc),
                                           argc > 0 ? argv[0] : nullptr);
}
