// What a template may hold, checked the same way wherever a template enters from outside (the
// designer's dialogs, the JSON import of the command line): page sizes, resolutions and names
// (field names: common/NameChecks.h). Each check returns the message for the user, empty when
// the value is fine.
#pragma once

#include "TemplateFile.h"

#include "common/NameChecks.h"   // FieldNameProblem, FieldNamesProblem

#include <QString>
#include <QStringList>

// The largest page side the designer lets a user make, in page pixels.
inline constexpr int kMaxPagePixels = 30000;
// The largest resolution a picture file can record (the JPEG density is 16 bits).
inline constexpr int kMaxPageResolution = 65535;

// A page of width x height page pixels: both 1 .. kMaxPagePixels.
QString PageSizeProblem(qint64 width, qint64 height);
// 0 ("not set", read as 72) or 1 .. kMaxPageResolution.
QString ResolutionProblem(qint64 resolution);

// A template's default page as its dialogs take it: width and height typed in millimetres and
// the resolution in dots per inch, each checked as its box's number, then the page they make.
struct TypedPageSize
{
    enum Box { Width, Height, Resolution };
    float widthMm = 0;       // the single-precision value of what was typed, as it is kept
    float heightMm = 0;
    int resolution = 0;
    QString problem;         // empty when the three make a page
    Box box = Width;         // the box the problem is about
};
TypedPageSize ReadTypedPageSize(const QString &width, const QString &height, const QString &resolution);

// A page name: not empty, at most kPageNameSize bytes of the old code page.
QString PageNameProblem(const QString &name);

// The whole template: its record's texts, default page size and resolution, the field list
// (names and control types) and every page (name, size, and the size and resolution its
// content stream carries). Throws nothing: a content stream that cannot be read is a problem.
QString TemplateProblem(const TemplateFile &tpl);
