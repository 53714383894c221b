// The rows of -o as TSV or JSON.  Floats are written with nine significant
// digits, enough to read back the same float; a zero keeps its sign ("-0"),
// and NaN and the infinities are written "nan", "-nan", "inf", "-inf" (in
// JSON as strings, since JSON numbers have no such values).
#ifndef VELBROOK_TOOLS_TANGENT_HOST_MAIN_ROW_WRITERS_H
#define VELBROOK_TOOLS_TANGENT_HOST_MAIN_ROW_WRITERS_H

#include <ostream>
#include <string>
#include <vector>

#include "tools/tangent_host/common/corner_rows.h"

namespace tangent_host {

std::string FormatFloat(float value);

// A header line, then one line per corner; tabs, newlines and backslashes in
// a mesh name are written \t, \n, \r and \\.
void WriteTsv(std::ostream& out, const std::vector<MeshRows>& meshes);

// An array of one object per corner, one object a line; always valid UTF-8
// (a byte of a mesh name that is not UTF-8 becomes U+FFFD).
void WriteJson(std::ostream& out, const std::vector<MeshRows>& meshes);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_MAIN_ROW_WRITERS_H
