/*
 * Encodes a Qt image as the bytes of a GIF file held in memory, using giflib. The image is reduced
 * to an 8-bit indexed image, and its colour table becomes the global palette, padded to a power of
 * two. The rows are then written one at a time through a write callback that appends to a
 * std::string. If any step fails, the result is nothing rather than part of a file.
 */
#include "chart/gif_encoder.h"

#include <gif_lib.h>

#include <vector>

namespace {

// The write callback giflib calls: UserData is the string given to EGifOpen. Returning the full
// length tells giflib that every byte was taken.
int AppendBytes(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<std::string*>(gif->UserData);
  out->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  return length;
}

}  // namespace

std::optional<std::string> EncodeGif(const QImage& image) {
  if (image.isNull()) return std::nullopt;
  // Qt reduces the colours; a GIF palette has a power-of-two size of at most 256.
  const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  const QList<QRgb> table = indexed.colorTable();
  if (table.isEmpty() || table.size() > 256) return std::nullopt;
  // The smallest power of two, from 2 up, that is no less than the table size: 5 colours give 8
  // and 256 give 256. The padding entries stay 0,0,0.
  int palette_size = 2;
  while (palette_size < table.size()) palette_size *= 2;
  std::vector<GifColorType> colors(static_cast<size_t>(palette_size), GifColorType{0, 0, 0});
  for (int i = 0; i < table.size(); ++i)
    colors[static_cast<size_t>(i)] = {static_cast<GifByteType>(qRed(table[i])),
                                      static_cast<GifByteType>(qGreen(table[i])),
                                      static_cast<GifByteType>(qBlue(table[i]))};

  std::string bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendBytes, &error);
  if (!gif) return std::nullopt;
  ColorMapObject* map = GifMakeMapObject(palette_size, colors.data());
  bool ok = map && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < indexed.height(); ++y) {
    auto* line = const_cast<GifPixelType*>(indexed.constScanLine(y));
    ok = EGifPutLine(gif, line, indexed.width()) == GIF_OK;
  }
  GifFreeMapObject(map);
  // EGifCloseFile runs whether or not writing succeeded, so the handle is closed on every path;
  // the bytes are returned only when both the writing and the close succeeded.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  if (!ok) return std::nullopt;
  return bytes;
}
