// Normal maps in and out of files through OpenImageIO: PNG (8 and 16 bit),
// TGA, TIFF, OpenEXR and whatever else it reads and writes.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_CONVERT_IMAGE_H
#define VELBROOK_TOOLS_TANGENT_HOST_CONVERT_IMAGE_H

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace tangent_host {

// The largest width or height of a map, read or written.
inline constexpr int kMaxMapSide = 32768;

// How a channel is stored: whole code values of 8 or 16 bits, or floats
// (32-bit, or 16-bit half floats in the file).
enum class SampleKind { Code8, Code16, Float };

struct MapImage {
    int width = 0;
    int height = 0;
    int channels = 0;           // 3, or 4 with alpha
    SampleKind kind = SampleKind::Code8;
    bool half_floats = false;   // a float map stored as half floats in its file
    // row after row from the top, channels interleaved; code values are kept
    // as whole numbers, which a float holds exactly up to 16 bits
    std::vector<float> samples;

    std::size_t Offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)) *
               static_cast<std::size_t>(channels);
    }
};

// The file cannot be used; the text says why, without the file name.
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file of three or four channels of 8- or 16-bit whole numbers or floats.
// show_library_output (--verbose): what the image libraries print while the
// map is read is shown as they print it, not only folded into an error.
MapImage ReadMap(const std::string& path, bool show_library_output = false);

// Throws ImageError when no writer takes the file's name ending.
void CheckWritableFormat(const std::string& path);

// Writes into a temporary file beside path and renames it over path once it
// is complete, so that path is never left half-written; the temporary file is
// removed on failure.  A format that cannot hold the image's kind of samples
// (OpenEXR holds no whole numbers, TGA no 16 bits) gets the same vectors in
// the kind it holds.  Returns the kind written (with the half-float flag).
// Throws ImageError.
MapImage WriteMap(const std::string& path, const MapImage& image);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_CONVERT_IMAGE_H
