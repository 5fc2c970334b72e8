#include "FaceFinder.h"

#include "PhotoDecode.h"
#include "common/BoundedRead.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Where Debian's opencv-data puts the cascades (OpenCV 4, then 3). alt2 finds faces more
// reliably than the default cascade at the sizes ID photos have.
const char *const kCascadeFiles[] = {
    "/usr/share/opencv4/haarcascades/haarcascade_frontalface_alt2.xml",
    "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml",
    "/usr/share/opencv/haarcascades/haarcascade_frontalface_alt2.xml",
    "/usr/share/opencv/haarcascades/haarcascade_frontalface_default.xml",
};

// The search runs on a grey copy whose longer side is at most this: fast, and the same input
// whether the picture was decoded whole (designer) or reduced (cards).
constexpr int kWorkingSide = 320;

// The classifier is not shared between threads: each keeps its own, loaded once.
cv::CascadeClassifier *threadClassifier()
{
    thread_local std::unique_ptr<cv::CascadeClassifier> classifier;
    thread_local bool tried = false;
    if (!tried) {
        tried = true;
        const QString path = FaceCascadePath();
        if (!path.isEmpty()) {
            auto c = std::make_unique<cv::CascadeClassifier>();
            try {
                if (c->load(path.toStdString()))
                    classifier = std::move(c);
            } catch (const cv::Exception &) {
                // A damaged cascade file is the same as none.
            }
        }
    }
    return classifier.get();
}

} // namespace

QString FaceCascadePath()
{
    for (const char *file : kCascadeFiles)
        if (QFileInfo(QString::fromLatin1(file)).isFile())
            return QString::fromLatin1(file);
    return QString();
}

QString FaceFinderProblem()
{
    if (!FaceCascadePath().isEmpty())
        return QString();
    return QCoreApplication::translate("FaceFinder",
                                       "找不到人脸检测数据（Debian 软件包 opencv-data 的 haarcascade_frontalface_alt2.xml）");
}

std::optional<QRectF> FindLargestFace(const QImage &image)
{
    if (image.isNull() || image.width() < 24 || image.height() < 24)
        return std::nullopt;
    cv::CascadeClassifier *classifier = threadClassifier();
    if (!classifier)
        return std::nullopt;

    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat source(gray.height(), gray.width(), CV_8UC1, const_cast<uchar *>(gray.constBits()),
                         size_t(gray.bytesPerLine()));
    const double factor = std::min(1.0, double(kWorkingSide) / std::max(gray.width(), gray.height()));
    cv::Mat work;
    if (factor < 1.0)
        cv::resize(source, work, cv::Size(), factor, factor, cv::INTER_AREA);
    else
        work = source.clone();
    cv::equalizeHist(work, work);

    // A face smaller than an eighth of the picture's shorter side makes no ID photo.
    const int minSide = std::max(20, std::min(work.cols, work.rows) / 8);
    std::vector<cv::Rect> faces;
    try {
        classifier->detectMultiScale(work, faces, 1.1, 3, cv::CASCADE_SCALE_IMAGE, cv::Size(minSide, minSide));
    } catch (const cv::Exception &) {
        return std::nullopt;
    }
    if (faces.empty())
        return std::nullopt;
    const auto largest = std::max_element(faces.begin(), faces.end(), [](const cv::Rect &a, const cv::Rect &b) {
        return a.area() < b.area();
    });
    const double back = 1.0 / factor * (double(image.width()) / gray.width());
    return QRectF(largest->x * back, largest->y * back, largest->width * back, largest->height * back);
}

std::optional<bool> FileShowsFace(const QString &path)
{
    const FileReadResult read = ReadRegularFile(path, kMaxPictureBytes);
    if (read.status != FileReadStatus::Ok)
        return std::nullopt;
    const PhotoHeader header = ReadPhotoHeader(read.bytes);
    if (!header.problem.isEmpty())
        return std::nullopt;
    // The search works on kWorkingSide pixels: decode no more than that.
    const double s = std::min(1.0, double(kWorkingSide) / std::max(header.size.width(), header.size.height()));
    const QSize need(std::max(1, int(std::ceil(header.size.width() * s))), std::max(1, int(std::ceil(header.size.height() * s))));
    const DecodedPhoto decoded = DecodePhoto(read.bytes, header, need);
    if (!decoded.problem.isEmpty())
        return std::nullopt;
    return FindLargestFace(decoded.image).has_value();
}
