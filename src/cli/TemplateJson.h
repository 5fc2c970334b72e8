// A template as readable JSON: the record, the field list and every page with every object
// property, pictures as base64. Page content goes through the document model both ways, so
// an imported file is checked exactly as a loaded template is.
#pragma once

#include "document/TemplateFile.h"

#include <QByteArray>
#include <QJsonObject>

QJsonObject TemplateToJson(const TemplateFile &tpl);
// Throws KartovoError naming what is wrong, also for a template the designer would refuse
// (TemplateProblem).
TemplateFile TemplateFromJson(const QJsonObject &json);
