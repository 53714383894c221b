/*
 * Turns the calculated corner rows into TSV or JSON text on a stream. Both writers walk the meshes
 * in order, escape each mesh's name once for its rows, and send every float through FormatFloat,
 * so a value has the same digits in either format. The JSON side adds two things: names are
 * checked as UTF-8 byte by byte, and non-finite floats are put in quotes.
 */
#include "tools/tangent_host/main/row_writers.h"

#include <cmath>
#include <cstdio>

namespace tangent_host {

namespace {

// The 18 names stand in the order WriteTsv writes its values: three fields, 14 floats and the
// tangent index. A column added or moved in one must be changed in the other.
constexpr char kTsvHeader[] =
    "mesh\tface\tcorner\tpx\tpy\tpz\tu\tv\tnx\tny\tnz\ttx\tty\ttz\tbx\tby\tbz\ttangent_index\n";

// The backslash is escaped too, so a name holding a real tab and a name holding a backslash
// followed by t stay distinguishable.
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

// The length of the well-formed UTF-8 sequence at text[at] (the table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing past
// U+10FFFF), or 0 where the byte starts none.
std::size_t Utf8SequenceAt(const std::string& text, std::size_t at) {
    // Positions past the end read as 0, which lies outside every continuation range, so a sequence
    // cut off by the end of the text fails without reading beyond it.
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const unsigned lead = byte(0);
    const auto continuation = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    if (lead < 0x80) {
        return 1;
    }
    // The leads 0xC0 and 0xC1 are left out because they could only encode characters that fit in
    // one byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return continuation(1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // Only the second byte's range depends on the lead. E0 80 80 fails because 80 is below A0
        // (overlong), and ED A0 80 fails because A0 is above 9F (a surrogate, U+D800).
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(1, low, high) && continuation(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // Likewise F0 needs at least 90 to avoid an overlong form, and F4 at most 8F, since F4 90
        // 80 80 would be U+110000.
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

// A JSON string: always valid UTF-8, as JSON text must be; a byte of the
// name that starts no well-formed sequence becomes U+FFFD, the replacement
// character.
std::string EscapeJson(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        const std::size_t length = Utf8SequenceAt(text, i);
        if (length == 0) {
            out += "\\ufffd";
            // Only one byte is skipped, so the next is tried as a start of its own. The bytes E2
            // 82 41 give two replacement characters and then A.
            ++i;
            continue;
        }
        // The lead of a multi-byte sequence is 0x80 or more, so it matches neither this test nor
        // the one for control characters and is copied whole below.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned{byte});
            out += escape;
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out + "\"";
}

// The quotes go around exactly the values FormatFloat spells as words, so infinity becomes "inf"
// as a JSON string and 1 stays a bare number.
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
        // A size of 1 means only the opening bracket is there, so the first value gets no comma.
        out += (out.size() > 1 ? "," : "") + JsonFloat(value);
    }
    return out + "]";
}

std::string JsonArray(const Vec3& v) { return JsonArray({v.x, v.y, v.z}); }

}  // namespace

// NaN and infinity are spelled here because printf's text for them varies between C libraries.
// Finite values go through %.9g, which drops trailing zeros: 1 is written "1", while the float
// nearest 0.6 is written "0.600000024".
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
    // Kept across meshes, not per mesh, so a mesh without rows leaves no stray comma. With no rows
    // at all the output is an opening and a closing bracket on two lines, still a valid empty
    // array.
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
