/*
 * Checks a template's values before they are used, each check returning a message for the user or
 * an empty string when the value passes. TemplateProblem runs its checks in a fixed order and
 * stops at the first message, so only one problem is ever reported. That order is the record
 * texts, the resolution, the default page, the fields, then each page. pageProblem reads a page's
 * content stream into a throwaway surface to check the size and resolution the stream itself
 * carries. ReadTypedPageSize parses the three dialog boxes in turn and remembers which box a
 * message belongs to.
 */
#include "TemplateChecks.h"

#include "ContentStream.h"
#include "Editor_U.h"

#include "common/Error.h"
#include "common/NameChecks.h"
#include "common/NumberText.h"
#include "common/Paths.h"
#include "common/Units.h"

#include <QCoreApplication>

#include <cmath>

// Compilation stops unless the two field-name limits are equal, so the data set's column width and
// the name limit cannot drift apart.
static_assert(kFieldNameSize == kFieldNameBytes, "one limit for field names");

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("TemplateChecks", text);
}

// The page size a template's defaults make (as the designer makes its first page from them).
QString defaultSizeProblem(const TemplateFile &tpl)
{
    // With neither default stored there is no default page to check. With one stored, the missing
    // side falls back to its A4 value, e.g. fWidth 100 alone is checked as 100 × 297 mm.
    if (!tpl.fWidth && !tpl.fHeight)
        return QString();
    const double width = tpl.fWidth.value_or(210);
    const double height = tpl.fHeight.value_or(297);
    // An infinite or NaN side is reported as a 0 × 0 page instead of being converted to pixels.
    if (!std::isfinite(width) || !std::isfinite(height))
        return PageSizeProblem(0, 0);
    const std::int32_t resolution = tpl.resolution();
    return PageSizeProblem(MmToPixels(resolution, float(width)), MmToPixels(resolution, float(height)));
}

QString pageProblem(const PageRecord &page)
{
    const QString name = PageNameProblem(page.sName);
    if (!name.isEmpty())
        return name;
    const auto inPage = [&page](const QString &problem) {
        return tr("页面“%1”：%2").arg(page.sName, problem);
    };
    // A page without content keeps its record's size, so that size must itself be a valid page.
    if (page.bContext.isEmpty()) {
        const QString size = PageSizeProblem(page.iWidth, page.iHeight);
        return size.isEmpty() ? QString() : inPage(size);
    }
    // The record's size is replaced by the content's when the page is opened; both must be
    // sizes a page can have (the record's may be 0 for a record written without one).
    if (page.iWidth < 0 || page.iHeight < 0 || page.iWidth > kMaxPagePixels || page.iHeight > kMaxPagePixels)
        return inPage(PageSizeProblem(page.iWidth, page.iHeight));
    // readPage fills the scratch surface's Width, Height and Tag from the stream. A stream it
    // cannot read becomes this page's message, which keeps TemplateProblem from throwing.
    TEditor_F surface;
    try {
        content::readPage(page.bContext, surface);
    } catch (const KartovoError &e) {
        return inPage(e.message());
    }
    QString problem = PageSizeProblem(surface.Width, surface.Height);
    // The resolution is only checked once the size passes, so a page gives at most one message.
    if (problem.isEmpty())
        problem = ResolutionProblem(surface.Tag);
    return problem.isEmpty() ? QString() : inPage(problem);
}

} // namespace

QString PageSizeProblem(qint64 width, qint64 height)
{
    if (width < 1 || height < 1 || width > kMaxPagePixels || height > kMaxPagePixels)
        return tr("页面尺寸无效，宽和高必须大于 0 并且不能过大！") + QLatin1Char(' ')
            + tr("（%1 × %2 像素；每边最多 %3 像素）").arg(width).arg(height).arg(kMaxPagePixels);
    return QString();
}

QString ResolutionProblem(qint64 resolution)
{
    if (resolution < 0 || resolution > kMaxPageResolution)
        return tr("分辨率 %1 无效：应为 1 到 %2 之间的整数（0 表示 72）").arg(resolution).arg(kMaxPageResolution);
    return QString();
}

TypedPageSize ReadTypedPageSize(const QString &width, const QString &height, const QString &resolution)
{
    TypedPageSize typed;
    double w = 0, h = 0, dpi = 0;
    // The box moves forward before each parse, so an early return leaves box on the box whose text
    // failed; the first parse uses the default, Width.
    if (typed.problem = NumberProblem(width, SizeMmBox(tr("页面宽度")), &w); !typed.problem.isEmpty())
        return typed;
    typed.box = TypedPageSize::Height;
    if (typed.problem = NumberProblem(height, SizeMmBox(tr("页面高度")), &h); !typed.problem.isEmpty())
        return typed;
    typed.box = TypedPageSize::Resolution;
    if (typed.problem = NumberProblem(resolution, ResolutionBox(tr("像素")), &dpi); !typed.problem.isEmpty())
        return typed;
    typed.widthMm = float(w);
    typed.heightMm = float(h);
    // int() drops any fraction of the parsed resolution.
    typed.resolution = int(dpi);
    // A size too large for the resolution is told at the width.
    typed.box = TypedPageSize::Width;
    typed.problem = PageSizeProblem(MmToPixels(typed.resolution, typed.widthMm), MmToPixels(typed.resolution, typed.heightMm));
    return typed;
}

QString PageNameProblem(const QString &name)
{
    if (name.isEmpty())
        return tr("页面名称不能为空！");
    if (CodePageLength(name) > kPageNameSize)
        return tr("页面名称“%1”超过%2个字节（一个汉字算两个字节）").arg(name).arg(kPageNameSize);
    return QString();
}

QString TemplateProblem(const TemplateFile &tpl)
{
    if (CodePageLength(tpl.sName) > kTemplateNameSize)
        return tr("模板名称超过%1个字节（一个汉字算两个字节）").arg(kTemplateNameSize);
    if (CodePageLength(tpl.sMemo) > kTemplateNameSize)
        return tr("模板说明超过%1个字节（一个汉字算两个字节）").arg(kTemplateNameSize);
    if (tpl.iResolution) {
        const QString problem = ResolutionProblem(*tpl.iResolution);
        if (!problem.isEmpty())
            return problem;
    }
    QString problem = defaultSizeProblem(tpl);
    if (!problem.isEmpty())
        return tr("模板的默认页面：%1").arg(problem);

    QStringList names;
    for (const FieldEntry &f : tpl.fields) {
        names.append(f.sName);
        if (f.iControlType < 0 || f.iControlType > 2)
            return tr("字段“%1”的类型 %2 无效：应为 0（文本）、1（图片）或 2（数字）").arg(f.sName).arg(f.iControlType);
        if (f.iSize < 0)
            return tr("字段“%1”的长度 %2 无效").arg(f.sName).arg(f.iSize);
    }
    problem = FieldNamesProblem(names);
    if (!problem.isEmpty())
        return problem;

    // Each page is compared by exact name with the pages before it only, so a repeated name is
    // reported at its second occurrence, after that page's own checks.
    for (size_t i = 0; i < tpl.pages.size(); ++i) {
        problem = pageProblem(tpl.pages[i]);
        if (!problem.isEmpty())
            return problem;
        for (size_t j = 0; j < i; ++j)
            if (tpl.pages[j].sName == tpl.pages[i].sName)
                return tr("已存在相同名称的页面：“%1”").arg(tpl.pages[i].sName);
    }
    return QString();
}
