// .xls (BIFF) workbooks through libfreexl, which already turns date-formatted numbers into
// ISO text.
#include "WorkbookFormat.h"
#include "WorkbookReaders.h"
#include "common/Error.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KARTOVO_HAS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KARTOVO_HAS_SANITIZER 1
#endif
#endif
#ifdef KARTOVO_HAS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// libfreexl is not safe against every damaged file: some make it free memory it never
// allocated while opening them, which would end the whole program. So every read of an .xls
// file runs in a forked child that does nothing but call libfreexl and send what it found
// through a pipe; a child that dies or reports an error is a damaged file, and the parent
// stays untouched. The child uses no Qt and leaves with _exit.

enum Tag : unsigned char {
    TagName = 1,   // u32 length, UTF-8 bytes: one sheet name
    TagDims,       // u32 rows, u32 columns: the selected sheet's size
    TagSkip,       // u32 count: that many empty cells
    TagInt,        // i64
    TagDouble,     // f64
    TagText,       // u32 length, UTF-8 bytes
    TagEnd,        // everything was sent
};

constexpr int kChildDamaged = 3;
constexpr int kChildWriteFailed = 4;
// A child that sends nothing for this long is taken for hung (a damaged file it loops on).
constexpr int kChildSilenceMs = 120'000;

class ChildWriter
{
public:
    explicit ChildWriter(int fd) : m_fd(fd) { m_buffer.reserve(Capacity); }

    void put(const void *data, size_t size)
    {
        const auto *bytes = static_cast<const char *>(data);
        if (m_buffer.size() + size > Capacity)
            flush();
        if (size > Capacity) {
            writeAll(bytes, size);
            return;
        }
        m_buffer.insert(m_buffer.end(), bytes, bytes + size);
    }
    void tag(Tag t) { put(&t, 1); }
    void u32(quint32 v) { put(&v, sizeof v); }
    void text(const char *t)
    {
        const size_t n = t ? std::strlen(t) : 0;
        u32(quint32(qMin<size_t>(n, 0xffffffffu)));
        put(t, n);
    }
    void flush()
    {
        writeAll(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }

private:
    void writeAll(const char *data, size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::write(m_fd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(kChildWriteFailed);
            data += n;
            size -= size_t(n);
        }
    }

    static constexpr size_t Capacity = 1 << 16;
    int m_fd;
    std::vector<char> m_buffer;
};

// Sends one sheet: its size, then every cell row by row, then TagEnd. Returns false when
// libfreexl reports an error.
bool sendSheet(const void *handle, int sheet, ChildWriter &out)
{
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(sheet)) != FREEXL_OK)
        return false;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return false;
    out.tag(TagDims);
    out.u32(rows);
    out.u32(columns);
    // The parent checks the size first and stops reading (the child then dies on the closed
    // pipe) when the sheet is beyond its limits.
    out.flush();
    // Runs of empty cells (most of a sparse sheet) go as one count.
    quint32 empty = 0;
    const auto skip = [&] {
        if (empty > 0) {
            out.tag(TagSkip);
            out.u32(empty);
            empty = 0;
        }
    };
    // A damaged sheet may declare billions of rows and no columns: nothing to walk.
    if (columns == 0)
        rows = 0;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                return false;
            const bool hasValue = cell.type == FREEXL_CELL_INT || cell.type == FREEXL_CELL_DOUBLE
                || cell.type == FREEXL_CELL_TEXT || cell.type == FREEXL_CELL_SST_TEXT
                || cell.type == FREEXL_CELL_DATE || cell.type == FREEXL_CELL_DATETIME
                || cell.type == FREEXL_CELL_TIME;
            if (!hasValue) {
                if (++empty == 0xffffffffu)
                    skip();
                continue;
            }
            skip();
            switch (cell.type) {
            case FREEXL_CELL_INT: {
                const qint64 v = cell.value.int_value;
                out.tag(TagInt);
                out.put(&v, sizeof v);
                break;
            }
            case FREEXL_CELL_DOUBLE:
                out.tag(TagDouble);
                out.put(&cell.value.double_value, sizeof(double));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                out.tag(TagText);
                out.text(cell.value.text_value);
                break;
            default:
                break;
            }
        }
    }
    skip();
    out.tag(TagEnd);
    out.flush();
    return true;
}

// The child's whole work: it opens the file once, sends the sheet names and TagEnd, then
// sends each sheet whose index the parent asks for, until the parent closes its end of the
// request pipe. Returns the exit code.
int childServe(const char *path, int requests, int fd)
{
    const void *handle = nullptr;
    if (freexl_open(path, &handle) != FREEXL_OK)
        return kChildDamaged;
    unsigned int value = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &value) != FREEXL_OK || value == FREEXL_BIFF_OBFUSCATED)
        return kChildDamaged;
    ChildWriter out(fd);
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return kChildDamaged;
    for (unsigned int i = 0; i < count; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
            return kChildDamaged;
        out.tag(TagName);
        out.text(name);
    }
    out.tag(TagEnd);
    out.flush();
    for (;;) {
        qint32 sheet = -1;
        size_t got = 0;
        while (got < sizeof sheet) {
            const ssize_t n = ::read(requests, reinterpret_cast<char *>(&sheet) + got, sizeof sheet - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                freexl_close(handle);
                return 0;
            }
            got += size_t(n);
        }
        if (!sendSheet(handle, sheet, out))
            return kChildDamaged;
    }
}

// A child that crashes just ends: no handler of the parent (a crash reporter, a sanitizer or
// fuzzer runtime) runs in it, and it has nothing to say on standard error.
void quietChild()
{
    for (const int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        ::signal(sig, SIG_DFL);
#ifdef KARTOVO_HAS_SANITIZER
    __sanitizer_set_death_callback(nullptr);
#endif
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0)
        ::dup2(null, STDERR_FILENO);
}

// One child at work for the parent: started by the constructor, asked for sheets with
// request() and read through next*(), and killed and reaped by the destructor.
class Child
{
public:
    // maxText: the longest text the file can hold; a longer length on the pipe is damage.
    Child(const QString &path, qint64 maxText) : m_path(path), m_maxText(maxText)
    {
        const QByteArray native = QFile::encodeName(path);
        int data[2];
        int requests[2];
        if (::pipe2(data, O_CLOEXEC) != 0)
            throw KartovoError(workbook_errors::cannotOpen(path));
        // Requests go through a socket so that asking a child that is gone gives an error
        // instead of SIGPIPE.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, requests) != 0) {
            closeBoth(data);
            throw KartovoError(workbook_errors::cannotOpen(path));
        }
        m_pid = ::fork();
        if (m_pid < 0) {
            closeBoth(data);
            closeBoth(requests);
            throw KartovoError(workbook_errors::cannotOpen(path));
        }
        if (m_pid == 0) {
            ::close(data[0]);
            ::close(requests[1]);
            quietChild();
            ::_exit(childServe(native.constData(), requests[0], data[1]));
        }
        ::close(data[1]);
        ::close(requests[0]);
        m_fd = data[0];
        m_requests = requests[1];
    }

    ~Child()
    {
        if (m_requests >= 0)
            ::close(m_requests);
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            reap();
        }
    }

    // Asks for one sheet; asking a child that is gone means the file is damaged.
    void request(int sheet)
    {
        const qint32 v = sheet;
        ssize_t n;
        do {
            n = ::send(m_requests, &v, sizeof v, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        if (n != ssize_t(sizeof v))
            throw KartovoError(workbook_errors::damaged(m_path));
    }

    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    Tag nextTag()
    {
        unsigned char t = 0;
        read(&t, 1);
        return Tag(t);
    }
    quint32 nextU32()
    {
        quint32 v = 0;
        read(&v, sizeof v);
        return v;
    }
    QString nextText()
    {
        const quint32 n = nextU32();
        if (n > m_maxText)
            throw KartovoError(workbook_errors::damaged(m_path));
        QByteArray bytes(qsizetype(n), Qt::Uninitialized);
        read(bytes.data(), n);
        return QString::fromUtf8(bytes);
    }
    template <typename T>
    T nextValue()
    {
        T v{};
        read(&v, sizeof v);
        return v;
    }

private:
    // Reads exactly size bytes, through a buffer (a cell is a few bytes); the end of the pipe
    // before them (the child failed or died), or a child that stays silent too long, means the
    // file is damaged.
    void read(void *data, size_t size)
    {
        auto *bytes = static_cast<char *>(data);
        while (size > 0) {
            if (m_pos == m_end)
                refill();
            const size_t n = qMin(size, m_end - m_pos);
            std::memcpy(bytes, m_buffer.data() + m_pos, n);
            m_pos += n;
            bytes += n;
            size -= n;
        }
    }

    void refill()
    {
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, kChildSilenceMs);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                throw KartovoError(workbook_errors::damaged(m_path));
            const ssize_t n = ::read(m_fd, m_buffer.data(), m_buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw KartovoError(workbook_errors::damaged(m_path));
            m_pos = 0;
            m_end = size_t(n);
            return;
        }
    }

    int reap()
    {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return status;
    }

    static void closeBoth(int fds[2])
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }

    QString m_path;
    qint64 m_maxText;
    pid_t m_pid = -1;
    int m_fd = -1;
    int m_requests = -1;
    std::vector<char> m_buffer = std::vector<char>(size_t(1) << 16);
    size_t m_pos = 0;
    size_t m_end = 0;
};

QString cellText(Child &child, Tag tag, const QString &path)
{
    switch (tag) {
    case TagInt:
        return QString::number(child.nextValue<qint64>());
    case TagDouble:
        return GeneralNumberText(child.nextValue<double>());
    case TagText:
        return child.nextText();
    default:
        throw KartovoError(workbook_errors::damaged(path));
    }
}

class XlsWorkbookReader final : public WorkbookReader
{
public:
    XlsWorkbookReader(const QString &path, const WorkbookLimits &limits)
        : WorkbookReader(path, limits)
    {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            throw KartovoError(workbook_errors::cannotOpen(path));
        if (info.size() > limits.maxUnpackedBytes)
            throw KartovoError(workbook_errors::tooLarge(path, limits.maxUnpackedBytes));
        m_sheetNames = startChild();
    }

protected:
    void readCells(int index, SheetBuilder &builder) override
    {
        // A read that stopped half-way (a limit, a damaged sheet) leaves no child to ask.
        if (!m_child)
            startChild();
        try {
            readSheet(index, builder);
        } catch (...) {
            m_child.reset();
            throw;
        }
    }

private:
    // Starts the child and returns the sheet names it sends first.
    QStringList startChild()
    {
        // UTF-16 text of the file grows by half at most as UTF-8.
        m_child = std::make_unique<Child>(m_path, 2 * QFileInfo(m_path).size() + 64);
        QStringList names;
        try {
            for (Tag tag = m_child->nextTag(); tag != TagEnd; tag = m_child->nextTag()) {
                if (tag != TagName)
                    throw KartovoError(workbook_errors::damaged(m_path));
                names.append(m_child->nextText());
            }
        } catch (...) {
            m_child.reset();
            throw;
        }
        return names;
    }

    void readSheet(int index, SheetBuilder &builder)
    {
        Child &child = *m_child;
        child.request(index);
        if (child.nextTag() != TagDims)
            throw KartovoError(workbook_errors::damaged(m_path));
        const quint32 rows = child.nextU32();
        const quint32 columns = child.nextU32();
        if (rows > 0 && columns > 0) {
            builder.checkRow(int(qMin<quint32>(rows, 0x7fffffff)) - 1);
            builder.checkColumn(int(qMin<quint32>(columns, 0xffff)) - 1);
            // Cells come row by row; k counts them, empty runs included.
            const quint64 cells = quint64(rows) * columns;
            quint64 k = 0;
            for (Tag tag = child.nextTag(); tag != TagEnd; tag = child.nextTag()) {
                if (tag == TagSkip) {
                    k += child.nextU32();
                    continue;
                }
                if (k >= cells)
                    throw KartovoError(workbook_errors::damaged(m_path));
                builder.setCell(int(k / columns), int(k % columns), cellText(child, tag, m_path));
                ++k;
            }
            if (k != cells)
                throw KartovoError(workbook_errors::damaged(m_path));
            return;
        }
        if (child.nextTag() != TagEnd)
            throw KartovoError(workbook_errors::damaged(m_path));
    }

    std::unique_ptr<Child> m_child;
};

} // namespace

std::unique_ptr<WorkbookReader> OpenXlsWorkbook(const QString &path, const WorkbookLimits &limits)
{
    return std::make_unique<XlsWorkbookReader>(path, limits);
}
