// Writes a synthetic photo library: GROUPS folders of IMAGES JPEG photos each,
// 1200 x 800 and about 300 KiB, as a camera or a stock site gives them.
//
//   corvane-bench-make-photos TARGET GROUPS IMAGES [SEED]
//
// The same seed and shape always give the same names and the same bytes.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QThreadPool>
#include <atomic>
#include <cstdio>

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;

// Smooth colour fields with grain: JPEG compresses it about as well as it
// compresses a photo, which is what the file size depends on.
QImage photo(quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const int r0 = random.bounded(256), g0 = random.bounded(256), b0 = random.bounded(256);
    const int r1 = random.bounded(256), g1 = random.bounded(256), b1 = random.bounded(256);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int t = (x + y) * 256 / (kWidth + kHeight);
            const int grain = random.bounded(24) - 12;
            const auto mix = [&](int a, int b) {
                return std::clamp(a + (b - a) * t / 256 + grain, 0, 255);
            };
            line[x] = qRgb(mix(r0, r1), mix(g0, g1), mix(b0, b1));
        }
    }
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: corvane-bench-make-photos TARGET GROUPS IMAGES [SEED]\n");
        return 2;
    }
    const QString target = args.at(1);
    const int groups = args.at(2).toInt();
    const int images = args.at(3).toInt();
    const quint32 seed = args.size() > 4 ? quint32(qHash(args.at(4))) : 1;

    std::atomic<bool> ok{true};
    QThreadPool pool;
    for (int g = 0; g < groups; ++g) {
        const QString folder =
            target + QStringLiteral("/Photos - Set %1").arg(g + 1, 3, 10, QLatin1Char('0'));
        if (!QDir().mkpath(folder))
            return 1;
        for (int i = 0; i < images; ++i) {
            pool.start([&ok, folder, g, i, images, seed] {
                const QString path =
                    folder +
                    QStringLiteral("/Holiday-photo %1.jpg").arg(i + 1, 5, 10, QLatin1Char('0'));
                QImageWriter writer(path, "jpeg");
                writer.setQuality(92);
                if (!writer.write(photo(seed ^ quint32(g * images + i))))
                    ok = false;
            });
        }
    }
    pool.waitForDone();
    return ok ? 0 : 1;
}
