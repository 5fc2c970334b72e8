#include "FaceFinder.h"

#include "PhotoDecode.h"
#include "common/BoundedRead.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

// Where Debian's opencv-data puts the cascades (OpenCV 4, then 3). alt2 finds faces more
// reliably than the default cascade at the sizes ID photos have.
const char *const kCascadeFiles[] = {
    "/usr/share/opencv4/haarcascades/haarcascade_frontalface_alt2.xml",
    "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml",
    "/usr/share/opencv/haarcascades/haarcascade_frontalface_alt2.xml",
    "/usr/share/opencv/haarcascades/haarcascade_frontalface_default.xml",
};

// The cascades' window is 20 x 20 pixels, and a face smaller than a sixth of the picture's
// shorter side makes no ID photo (its crop would be enlarged several times), so the search
// starts at that size. It runs on a grey copy reduced by a whole factor to a shorter side of
// about kWorkingSide: the same input whether the picture was decoded whole (designer) or
// reduced (cards), and a cost that no longer grows with the picture. 1.15 between search
// scales finds the drawn and photographed test faces as 1.1 does, in two thirds of the time.
constexpr int kWindow = 20;
constexpr int kFaceShare = 6;       // smallest face: 1 / kFaceShare of the shorter side
constexpr int kLargeFaceShare = 4;  // searched first: faces of at least 1 / kLargeFaceShare
constexpr int kWorkingSide = 200;   // shorter side of the grey copy, at least
constexpr double kScaleStep = 1.15;
constexpr int kNeighbours = 3;

// The classifier is not shared between threads: each keeps its own, loaded once. Callers run
// one search per picture on every core already, so OpenCV keeps to the calling thread.
cv::CascadeClassifier *threadClassifier()
{
    thread_local std::unique_ptr<cv::CascadeClassifier> classifier;
    thread_local bool tried = false;
    if (!tried) {
        tried = true;
        static std::once_flag single;
        std::call_once(single, [] { cv::setNumThreads(1); });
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

// Faces found in files, by path, size and modification time.
struct FileFaceKey
{
    QString path;
    qint64 size = 0;
    qint64 modified = 0;
    bool operator==(const FileFaceKey &) const = default;
};

size_t qHash(const FileFaceKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.path, k.size, k.modified);
}

std::optional<FileFaceKey> keyOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return FileFaceKey{info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch()};
}

class FileFaces
{
public:
    std::optional<FileFace> find(const FileFaceKey &key) const
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_faces.constFind(key);
        if (it == m_faces.constEnd())
            return std::nullopt;
        return *it;
    }
    void insert(const FileFaceKey &key, const FileFace &face)
    {
        const std::lock_guard lock(m_mutex);
        // A bound on memory for very long runs: starting afresh only costs searches.
        if (m_faces.size() >= kMaxFiles)
            m_faces.clear();
        m_faces.insert(key, face);
    }

private:
    static constexpr qsizetype kMaxFiles = 50000;
    mutable std::mutex m_mutex;
    QHash<FileFaceKey, FileFace> m_faces;
};

FileFaces &fileFaces()
{
    static FileFaces faces;
    return faces;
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
    if (image.isNull() || image.width() < kWindow || image.height() < kWindow)
        return std::nullopt;
    cv::CascadeClassifier *classifier = threadClassifier();
    if (!classifier)
        return std::nullopt;

    const QImage rgb = image.depth() == 32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const cv::Mat source(rgb.height(), rgb.width(), CV_8UC4, const_cast<uchar *>(rgb.constBits()),
                         size_t(rgb.bytesPerLine()));
    const int factor = std::max(1, std::min(rgb.width(), rgb.height()) / kWorkingSide);
    cv::Mat work;
    try {
        cv::Mat reduced;
        if (factor > 1) // a whole factor: OpenCV averages blocks, the fast way
            cv::resize(source, reduced, cv::Size(rgb.width() / factor, rgb.height() / factor), 0, 0, cv::INTER_AREA);
        else
            reduced = source;
        cv::cvtColor(reduced, work, cv::COLOR_BGRA2GRAY);
        cv::equalizeHist(work, work);
    } catch (const cv::Exception &) {
        return std::nullopt;
    }

    // Portraits show large faces: those are looked for first, on the small end of the image
    // pyramid, and the costly large end is searched only when there is none. A face found
    // near the smallest size of the first search may be one a little smaller, seen at too
    // large a scale: then the whole search decides.
    const int shorter = std::min(work.cols, work.rows);
    const int largeFace = std::max(kWindow, shorter / kLargeFaceShare);
    const int smallFace = std::max(kWindow, shorter / kFaceShare);
    const auto largestOf = [](const std::vector<cv::Rect> &found) {
        return *std::max_element(found.begin(), found.end(), [](const cv::Rect &a, const cv::Rect &b) {
            return a.area() < b.area();
        });
    };
    std::vector<cv::Rect> faces;
    try {
        classifier->detectMultiScale(work, faces, kScaleStep, kNeighbours, cv::CASCADE_SCALE_IMAGE,
                                     cv::Size(largeFace, largeFace));
        const bool sure = !faces.empty() && largestOf(faces).height >= largeFace * kScaleStep * kScaleStep;
        if (!sure && smallFace < largeFace) {
            faces.clear();
            classifier->detectMultiScale(work, faces, kScaleStep, kNeighbours, cv::CASCADE_SCALE_IMAGE,
                                         cv::Size(smallFace, smallFace));
        }
    } catch (const cv::Exception &) {
        return std::nullopt;
    }
    if (faces.empty())
        return std::nullopt;
    const cv::Rect largest = largestOf(faces);
    const double bx = double(image.width()) / work.cols, by = double(image.height()) / work.rows;
    return QRectF(largest.x * bx, largest.y * by, largest.width * bx, largest.height * by);
}

std::optional<FileFace> KnownFileFace(const QString &path)
{
    const std::optional<FileFaceKey> key = keyOf(path);
    return key ? fileFaces().find(*key) : std::nullopt;
}

void RememberFileFace(const QString &path, const FileFace &face)
{
    if (const std::optional<FileFaceKey> key = keyOf(path))
        fileFaces().insert(*key, face);
}

std::optional<bool> FileShowsFace(const QString &path)
{
    if (const std::optional<FileFace> known = KnownFileFace(path))
        return known->face.has_value();
    const FileReadResult read = ReadRegularFile(path, kMaxPictureBytes);
    if (read.status != FileReadStatus::Ok)
        return std::nullopt;
    const PhotoHeader header = ReadPhotoHeader(read.bytes);
    if (!header.problem.isEmpty())
        return std::nullopt;
    // The search reduces the picture to about kWorkingSide pixels on its shorter side: decode
    // no more than twice that.
    const int shorter = std::min(header.size.width(), header.size.height());
    const double s = std::min(1.0, 2.0 * kWorkingSide / std::max(1, shorter));
    const QSize need(std::max(1, int(std::ceil(header.size.width() * s))), std::max(1, int(std::ceil(header.size.height() * s))));
    const DecodedPhoto decoded = DecodePhoto(read.bytes, header, need);
    if (!decoded.problem.isEmpty())
        return std::nullopt;
    std::optional<QRectF> face = FindLargestFace(decoded.image);
    if (face) {
        const double sx = double(header.size.width()) / decoded.image.width();
        const double sy = double(header.size.height()) / decoded.image.height();
        face = QRectF(face->x() * sx, face->y() * sy, face->width() * sx, face->height() * sy);
    }
    RememberFileFace(path, FileFace{face, header.size});
    return face.has_value();
}
