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
#include <vector>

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
// Most of a search's time goes to its smallest sizes (the most places to try), so faces of at
// least a third of the shorter side, as ID portraits show, are looked for on their own first.
constexpr int kWindow = 20;
constexpr int kFaceShare = 6;       // smallest face: 1 / kFaceShare of the shorter side
constexpr int kLargeFaceShare = 3;  // searched first: faces of at least 1 / kLargeFaceShare
constexpr int kWorkingSide = 200;   // shorter side of the grey copy, at least
constexpr double kScaleStep = 1.15;
constexpr int kNeighbours = 3;
constexpr double kGroupEps = 0.2; // as OpenCV groups the windows of one search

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

// A grey copy reduced by a whole factor, each pixel the mean of a factor x factor block:
// OpenCV's conversion on the whole picture, then its block average, which beats doing both
// in one pass by hand. The full-size grey buffer is the thread's own, reused.
cv::Mat greyReduced(const QImage &rgb, int factor)
{
    const cv::Mat source(rgb.height(), rgb.width(), CV_8UC4, const_cast<uchar *>(rgb.constBits()),
                         size_t(rgb.bytesPerLine()));
    if (factor <= 1) {
        cv::Mat grey;
        cv::cvtColor(source, grey, cv::COLOR_BGRA2GRAY);
        return grey;
    }
    thread_local cv::Mat grey;
    cv::cvtColor(source, grey, cv::COLOR_BGRA2GRAY);
    cv::Mat reduced;
    cv::resize(grey, reduced, cv::Size(rgb.width() / factor, rgb.height() / factor), 0, 0, cv::INTER_AREA);
    // A large picture's buffer is not kept.
    if (grey.total() > 4 * 1024 * 1024)
        grey.release();
    return reduced;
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
    const int factor = std::max(1, std::min(rgb.width(), rgb.height()) / kWorkingSide);
    cv::Mat work;
    try {
        work = greyReduced(rgb, factor);
        cv::equalizeHist(work, work);
    } catch (const cv::Exception &) {
        return std::nullopt;
    }

    // Portraits show large faces: those are looked for first, on the cheap small end of the
    // image pyramid; smaller sizes only where needed. Each search returns every window the
    // cascade accepts, and the windows of all searches are grouped together at the end, as
    // one search over all the sizes they covered would group them.
    const int shorter = std::min(work.cols, work.rows);
    const int largeFace = std::max(kWindow, shorter / kLargeFaceShare);
    const int smallFace = std::max(kWindow, shorter / kFaceShare);
    const auto largestOf = [](const std::vector<cv::Rect> &found) -> std::optional<cv::Rect> {
        if (found.empty())
            return std::nullopt;
        return *std::max_element(found.begin(), found.end(), [](const cv::Rect &a, const cv::Rect &b) {
            return a.area() < b.area();
        });
    };
    const auto grouped = [](std::vector<cv::Rect> windows) {
        cv::groupRectangles(windows, kNeighbours, kGroupEps);
        return windows;
    };
    std::optional<cv::Rect> best;
    try {
        std::vector<cv::Rect> windows;
        classifier->detectMultiScale(work, windows, kScaleStep, 0, cv::CASCADE_SCALE_IMAGE,
                                     cv::Size(largeFace, largeFace));
        best = largestOf(grouped(windows));
        std::vector<cv::Rect> more;
        cv::Point offset(0, 0);
        if (!best && smallFace < largeFace) {
            // None: the smaller sizes, everywhere.
            classifier->detectMultiScale(work, more, kScaleStep, 0, cv::CASCADE_SCALE_IMAGE,
                                         cv::Size(smallFace, smallFace), cv::Size(largeFace - 1, largeFace - 1));
        } else if (best && best->height < largeFace * kScaleStep * kScaleStep) {
            // A face found at about the smallest size searched may be a little smaller than
            // that, and then lacks the votes of the sizes below: those are searched around it.
            const cv::Rect found = *best;
            const cv::Rect around = cv::Rect(found.x - found.width / 4, found.y - found.height / 4,
                                             found.width * 3 / 2, found.height * 3 / 2)
                & cv::Rect(0, 0, work.cols, work.rows);
            const int low = std::max(kWindow, int(found.height / (kScaleStep * kScaleStep)));
            if (low < largeFace && around.width >= low && around.height >= low) {
                classifier->detectMultiScale(work(around), more, kScaleStep, 0, cv::CASCADE_SCALE_IMAGE,
                                             cv::Size(low, low), cv::Size(largeFace - 1, largeFace - 1));
                offset = around.tl();
            }
        }
        if (!more.empty()) {
            for (const cv::Rect &r : more)
                windows.push_back(r + offset);
            best = largestOf(grouped(windows));
        }
    } catch (const cv::Exception &) {
        return std::nullopt;
    }
    if (!best)
        return std::nullopt;
    const double bx = double(image.width()) / work.cols, by = double(image.height()) / work.rows;
    return QRectF(best->x * bx, best->y * by, best->width * bx, best->height * by);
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
