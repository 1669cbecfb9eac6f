#pragma once

#include <QImage>
#include <optional>
#include <string>

// The image as a GIF file's bytes: its colours reduced to a palette of 256 at most. Nothing
// when the image is empty or the encoder fails.
std::optional<std::string> EncodeGif(const QImage& image);
