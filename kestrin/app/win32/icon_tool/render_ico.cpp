// Draws an SVG icon as a Windows icon file holding the sizes 16, 24, 32, 48
// and 64 (the window picks the one that fits its DPI), each a 32-bit image with its alpha channel (and the empty AND mask
// that icon files still carry), which every version of Windows reads.
//
//   render_ico ICON.svg OUT.ico
//   render_ico PICTURE.svg OUT.bmp WIDTH HEIGHT   (a 24-bit bitmap, for pictures)
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put16(std::string &out, uint16_t v) { out.append({char(v & 0xFF), char(v >> 8)}); }
void Put32(std::string &out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

// One image as the icon file keeps it: a BITMAPINFOHEADER of twice the
// height (colour rows, then mask rows), BGRA rows from the bottom up, then
// the AND mask, one bit per pixel, rows padded to 32 bits.
std::string IconImage(const QImage &image) {
  const int size = image.width();
  std::string out;
  Put32(out, 40);
  Put32(out, uint32_t(size));
  Put32(out, uint32_t(size * 2));
  Put16(out, 1);
  Put16(out, 32);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) {
      const QRgb pixel = image.pixel(x, y);
      out.append({char(qBlue(pixel)), char(qGreen(pixel)), char(qRed(pixel)), char(qAlpha(pixel))});
    }
  const int maskRow = ((size + 31) / 32) * 4;
  out.append(size_t(maskRow) * size, '\0');
  return out;
}

}  // namespace

int main(int argc, char *argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: %s ICON.svg OUT.ico | %s PICTURE.svg OUT.bmp WIDTH HEIGHT\n", argv[0], argv[0]);
    return 2;
  }
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "%s: cannot draw %s\n", argv[0], argv[1]);
    return 1;
  }
  if (argc == 5) {
    QImage picture(std::atoi(argv[3]), std::atoi(argv[4]), QImage::Format_RGB888);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    renderer.render(&painter);
    painter.end();
    return picture.save(QString::fromLocal8Bit(argv[2]), "BMP") ? 0 : 1;
  }
  const std::vector<int> sizes = {16, 24, 32, 48, 64};
  std::vector<std::string> images;
  for (int size : sizes) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    images.push_back(IconImage(image));
  }
  std::string file;
  Put16(file, 0);
  Put16(file, 1);  // an icon
  Put16(file, uint16_t(sizes.size()));
  uint32_t offset = 6 + 16 * uint32_t(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    file.push_back(char(sizes[i]));
    file.push_back(char(sizes[i]));
    file.append({0, 0});  // no palette, reserved
    Put16(file, 1);       // planes
    Put16(file, 32);      // bits per pixel
    Put32(file, uint32_t(images[i].size()));
    Put32(file, offset);
    offset += uint32_t(images[i].size());
  }
  for (const std::string &image : images) file += image;
  std::ofstream out(argv[2], std::ios::binary);
  out.write(file.data(), std::streamsize(file.size()));
  return out ? 0 : 1;
}
