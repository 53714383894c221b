#include "tools/tangent_host/main/row_writers.h"

#include <cmath>
#include <cstdio>

namespace tangent_host {

namespace {

constexpr char kTsvHeader[] =
    "mesh\tface\tcorner\tpx\tpy\tpz\tu\tv\tnx\tny\tnz\ttx\tty\ttz\tbx\tby\tbz\ttangent_index\n";

std::string EscapeTsv(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
    return out;
}

std::string EscapeJson(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned{byte});
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string JsonFloat(float value) {
    const std::string text = FormatFloat(value);
    return std::isfinite(value) ? text : "\"" + text + "\"";
}

void WriteTsvFloats(std::ostream& out, std::initializer_list<float> values) {
    for (const float value : values) {
        out << '\t' << FormatFloat(value);
    }
}

std::string JsonArray(std::initializer_list<float> values) {
    std::string out = "[";
    for (const float value : values) {
        out += (out.size() > 1 ? "," : "") + JsonFloat(value);
    }
    return out + "]";
}

std::string JsonArray(const Vec3& v) { return JsonArray({v.x, v.y, v.z}); }

}  // namespace

std::string FormatFloat(float value) {
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

void WriteTsv(std::ostream& out, const std::vector<MeshRows>& meshes) {
    out << kTsvHeader;
    for (const MeshRows& mesh : meshes) {
        const std::string label = EscapeTsv(mesh.label);
        for (const CornerRow& row : mesh.rows) {
            out << label << '\t' << row.face << '\t' << row.corner;
            WriteTsvFloats(out, {row.position.x, row.position.y, row.position.z,
                                 row.texcoord.u, row.texcoord.v,
                                 row.normal.x, row.normal.y, row.normal.z,
                                 row.tangent.x, row.tangent.y, row.tangent.z,
                                 row.binormal.x, row.binormal.y, row.binormal.z});
            out << '\t' << row.tangent_index << '\n';
        }
    }
}

void WriteJson(std::ostream& out, const std::vector<MeshRows>& meshes) {
    out << "[";
    bool first = true;
    for (const MeshRows& mesh : meshes) {
        const std::string label = EscapeJson(mesh.label);
        for (const CornerRow& row : mesh.rows) {
            out << (first ? "\n" : ",\n") << "{\"mesh\":" << label << ",\"face\":" << row.face
                << ",\"corner\":" << row.corner
                << ",\"position\":" << JsonArray(row.position)
                << ",\"texcoord\":" << JsonArray({row.texcoord.u, row.texcoord.v})
                << ",\"normal\":" << JsonArray(row.normal)
                << ",\"tangent\":" << JsonArray(row.tangent)
                << ",\"binormal\":" << JsonArray(row.binormal)
                << ",\"tangent_index\":" << row.tangent_index << "}";
            first = false;
        }
    }
    out << "\n]\n";
}

}  // namespace tangent_host
