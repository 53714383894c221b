#include "tools/tangent_host/convert/image.h"

#include "tools/tangent_host/common/output_file.h"
#include "tools/tangent_host/convert/codes.h"
#include "tools/tangent_host/convert/stderr_capture.h"
#include "tools/tangent_host/import/file_check.h"

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace tangent_host {

namespace {

namespace oiio = OIIO;

// OpenImageIO's pending errors, one to a line, as the tail of one line.
std::string Reason(std::string text) {
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
        text.replace(at, 1, "; ");
    }
    return text.empty() ? std::string("no reason given") : text;
}

void CheckReadable(const std::string& path) {
    if (const std::string problem = ReadProblem(path, "an image"); !problem.empty()) {
        throw ImageError(problem);
    }
}

SampleKind KindOf(const oiio::TypeDesc& format) {
    if (format == oiio::TypeDesc::UINT8) {
        return SampleKind::Code8;
    }
    if (format == oiio::TypeDesc::UINT16) {
        return SampleKind::Code16;
    }
    if (format == oiio::TypeDesc::HALF || format == oiio::TypeDesc::FLOAT ||
        format == oiio::TypeDesc::DOUBLE) {
        return SampleKind::Float;
    }
    throw ImageError(std::string("has samples of type ") + format.c_str() +
                     "; 8- or 16-bit whole numbers or floats are needed");
}

template <typename Code>
std::vector<float> ReadCodes(oiio::ImageInput& input, int channels, std::size_t count,
                             oiio::TypeDesc type) {
    std::vector<Code> codes(count);
    if (!input.read_image(0, 0, 0, channels, type, codes.data())) {
        throw ImageError("cannot be read: " + Reason(input.geterror()));
    }
    return std::vector<float>(codes.begin(), codes.end());
}

std::vector<float> ReadSamples(oiio::ImageInput& input, SampleKind kind, int channels,
                               std::size_t count) {
    switch (kind) {
        case SampleKind::Code8:
            return ReadCodes<std::uint8_t>(input, channels, count, oiio::TypeDesc::UINT8);
        case SampleKind::Code16:
            return ReadCodes<std::uint16_t>(input, channels, count, oiio::TypeDesc::UINT16);
        case SampleKind::Float:
            break;
    }
    std::vector<float> samples(count);
    if (!input.read_image(0, 0, 0, channels, oiio::TypeDesc::FLOAT, samples.data())) {
        throw ImageError("cannot be read: " + Reason(input.geterror()));
    }
    return samples;
}

oiio::TypeDesc FileTypeOf(const MapImage& image) {
    switch (image.kind) {
        case SampleKind::Code8:
            return oiio::TypeDesc::UINT8;
        case SampleKind::Code16:
            return oiio::TypeDesc::UINT16;
        case SampleKind::Float:
            break;
    }
    return image.half_floats ? oiio::TypeDesc::HALF : oiio::TypeDesc::FLOAT;
}

template <typename Code>
std::vector<Code> CodesOf(const std::vector<float>& samples) {
    std::vector<Code> codes(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        codes[i] = static_cast<Code>(samples[i]);
    }
    return codes;
}

bool WritePixels(oiio::ImageOutput& output, const MapImage& image) {
    switch (image.kind) {
        case SampleKind::Code8:
            return output.write_image(oiio::TypeDesc::UINT8,
                                      CodesOf<std::uint8_t>(image.samples).data());
        case SampleKind::Code16:
            return output.write_image(oiio::TypeDesc::UINT16,
                                      CodesOf<std::uint16_t>(image.samples).data());
        case SampleKind::Float:
            break;
    }
    return output.write_image(oiio::TypeDesc::FLOAT, image.samples.data());
}

std::optional<SampleKind> KindWritten(const oiio::TypeDesc& format) {
    try {
        return KindOf(format);
    } catch (const ImageError&) {
        return std::nullopt;
    }
}

// The same vectors (and alpha) in another kind of samples.
MapImage Reexpressed(const MapImage& image, SampleKind kind, bool half_floats) {
    MapImage result = image;
    result.kind = kind;
    result.half_floats = half_floats;
    for (std::size_t i = 0; i < image.samples.size(); ++i) {
        const bool alpha = i % static_cast<std::size_t>(image.channels) == 3;
        result.samples[i] = alpha ? EncodeAlpha(DecodeAlpha(image.samples[i], image.kind), kind)
                                  : EncodeComponent(DecodeComponent(image.samples[i], image.kind), kind);
    }
    return result;
}

ImageError NoWriterFor(const std::string& path) {
    const std::string ending = std::filesystem::path(path).extension().string();
    return ImageError("no image format to write is known for the name ending '" + ending + "'");
}

// Items of a list separated by `separator`.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t end = text.find(separator); end != std::string::npos;
         end = text.find(separator, start)) {
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    items.push_back(text.substr(start));
    return items;
}

// The name of the format that reads and writes files of this ending, from
// the library's lists ("format:ending,ending;..."), without making a
// writer: some writers (OpenEXR's) read unset fields when one is destroyed
// unopened.
std::string FormatForEnding(const std::string& ending) {
    std::string extensions;
    oiio::getattribute("extension_list", extensions);
    for (const std::string& entry : Split(extensions, ';')) {
        const std::size_t colon = entry.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        for (const std::string& known : Split(entry.substr(colon + 1), ',')) {
            if (known == ending) {
                return entry.substr(0, colon);
            }
        }
    }
    return {};
}

std::string LowerCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::unique_ptr<oiio::ImageOutput> WriterFor(const std::string& path) {
    auto output = oiio::ImageOutput::create(path);
    if (!output) {
        (void)oiio::geterror();
        throw NoWriterFor(path);
    }
    return output;
}

// The formats a map is written in: lossless, and each writer writes through
// an I/O proxy (below), so that every byte it writes is checked.
constexpr std::array<std::string_view, 8> kMapFormats = {"png",  "targa", "tiff", "openexr",
                                                         "bmp",  "pnm",   "dpx",  "iff"};
// Formats that store an approximation of the values given them.
constexpr std::array<std::string_view, 7> kLossyFormats = {"jpeg", "jpeg2000", "jpegxl", "webp",
                                                           "heif", "gif",      "hdr"};
constexpr char kMapFormatNames[] =
    "PNG, TGA, TIFF or OpenEXR (or BMP, PNM, DPX, IFF)";

template <std::size_t N>
bool Holds(const std::array<std::string_view, N>& list, const std::string& format) {
    return std::find(list.begin(), list.end(), format) != list.end();
}

// Formats that hold floats; for the others a float map is written with the
// most whole-number bits they hold (16 for PNG, 8 for TGA).
bool HoldsFloats(const std::string& format) { return format == "tiff" || format == "openexr"; }

// The writer's bytes go to an OutputFile, whose every write is checked: an
// image library's own file writing does not always report a failed write
// (a full disk gave a truncated PNG and a success).  The first failure is
// kept, and every write after it is refused, so the writer stops early
// where it looks.
class CheckedProxy final : public oiio::Filesystem::IOProxy {
public:
    CheckedProxy(OutputFile& file, const std::string& name)
        : IOProxy(name, IOProxy::Write), file_(file) {}

    const char* proxytype() const override { return "checked"; }

    size_t write(const void* data, size_t size) override {
        const size_t written = pwrite(data, size, m_pos);
        m_pos += static_cast<int64_t>(written);
        return written;
    }

    size_t pwrite(const void* data, size_t size, int64_t offset) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_.empty() || offset < 0) {
            return 0;
        }
        try {
            file_.WriteAt(data, size, static_cast<std::uint64_t>(offset));
            return size;
        } catch (const OutputError& error) {
            failure_ = error.what();
            return 0;
        }
    }

    size_t read(void* data, size_t size) override {
        const size_t done = pread(data, size, m_pos);
        m_pos += static_cast<int64_t>(done);
        return done;
    }

    size_t pread(void* data, size_t size, int64_t offset) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        return offset < 0 ? 0 : file_.ReadAt(data, size, static_cast<std::uint64_t>(offset));
    }

    size_t size() const override {
        const std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<size_t>(file_.size());
    }

    std::string failure() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return failure_;
    }

private:
    OutputFile& file_;
    mutable std::mutex mutex_;
    std::string failure_;
};

std::string FormatOfPath(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    return extension.empty() ? "" : FormatForEnding(LowerCase(extension.substr(1)));
}

MapImage ReadImageFile(const std::string& path) {
    auto input = oiio::ImageInput::open(path);
    if (!input) {
        throw ImageError("cannot be read as an image: " + Reason(oiio::geterror()));
    }
    // errors are kept per thread: read on this one, so that geterror has
    // them all and none is left to be printed when the reader is destroyed
    input->threads(1);
    // the image's header: its size, channels and sample type, without its
    // named metadata
    const oiio::ImageSpec header = input->spec_dimensions(0);
    if (header.nchannels != 3 && header.nchannels != 4) {
        throw ImageError("has " + std::to_string(header.nchannels) +
                         (header.nchannels == 1 ? " channel" : " channels") +
                         "; a normal map needs 3 (RGB) or 4 (RGBA)");
    }
    if (header.width <= 0 || header.height <= 0 || header.depth > 1) {
        throw ImageError("is not a flat image of at least one texel");
    }
    if (header.width > kMaxMapSide || header.height > kMaxMapSide) {
        throw ImageError("is " + std::to_string(header.width) + "x" + std::to_string(header.height) +
                         " texels; a map may have at most " + std::to_string(kMaxMapSide) +
                         " each way");
    }
    MapImage image;
    image.width = header.width;
    image.height = header.height;
    image.channels = header.nchannels;
    image.kind = KindOf(header.format);
    image.half_floats = header.format == oiio::TypeDesc::HALF;
    image.samples =
        ReadSamples(*input, image.kind, image.channels, image.Offset(0, image.height));
    input->close();
    return image;
}

}  // namespace

MapImage ReadMap(const std::string& path, bool show_library_output) {
    CheckReadable(path);
    StderrCapture capture;
    const auto finish = [&] {
        std::string printed = capture.Finish();
        if (show_library_output) {
            std::fputs(printed.c_str(), stderr);
        }
        return printed;
    };
    try {
        MapImage image = ReadImageFile(path);
        (void)finish();
        return image;
    } catch (const ImageError& error) {
        throw ImageError(WithCapturedText(error.what(), finish()));
    }
}

void CheckWritableFormat(const std::string& path) {
    const std::string format = FormatOfPath(path);
    std::string writers;
    oiio::getattribute("output_format_list", writers);
    const std::vector<std::string> known = Split(writers, ',');
    if (format.empty() || std::find(known.begin(), known.end(), format) == known.end()) {
        throw NoWriterFor(path);
    }
    if (Holds(kLossyFormats, format)) {
        throw ImageError("is " + format + ", a lossy format, which would change the normals; " +
                         "a normal map is written as " + kMapFormatNames);
    }
    if (!Holds(kMapFormats, format)) {
        throw ImageError("is " + format + ", not a format normal maps are written in here; " +
                         "they are written as " + kMapFormatNames);
    }
}

MapImage WriteMap(const std::string& path, const MapImage& image) {
    CheckWritableFormat(path);
    const std::string format = FormatOfPath(path);
    // what is written: the image, or the same vectors in a kind the format
    // holds; both outlive the writing, as the kind written is returned
    MapImage narrowed;
    MapImage reexpressed;
    const MapImage* stored = &image;
    if (image.kind == SampleKind::Float && !HoldsFloats(format)) {
        narrowed = Reexpressed(image, SampleKind::Code16, false);
        stored = &narrowed;
    }
    auto output = WriterFor(path);
    oiio::ImageSpec header(stored->width, stored->height, stored->channels, FileTypeOf(*stored));
    // PNG's default deflate level costs several times the conversion itself
    // for a large map, for a few percent of file size.
    header.attribute("png:compressionLevel", 3);
    try {
        OutputFile file(path);
        CheckedProxy proxy(file, path);
        bool written = output->set_ioproxy(&proxy) && output->open(path, header);
        if (written) {
            // the writer may have taken another kind than asked for
            const oiio::TypeDesc taken = output->spec().format;
            const std::optional<SampleKind> kind = KindWritten(taken);
            const bool half = taken == oiio::TypeDesc::HALF;
            if (kind && (*kind != stored->kind || half != stored->half_floats)) {
                reexpressed = Reexpressed(*stored, *kind, half);
                stored = &reexpressed;
            }
            written = WritePixels(*output, *stored);
        }
        written = output->close() && written;
        const std::string library_error = output->geterror();
        if (!proxy.failure().empty()) {
            throw ImageError(proxy.failure());
        }
        if (!written) {
            throw ImageError("cannot be written: " + Reason(library_error));
        }
        file.Commit();
    } catch (const OutputError& error) {
        throw ImageError(error.what());
    }
    MapImage format_written;
    format_written.width = stored->width;
    format_written.height = stored->height;
    format_written.channels = stored->channels;
    format_written.kind = stored->kind;
    format_written.half_floats = stored->half_floats;
    return format_written;
}

}  // namespace tangent_host
