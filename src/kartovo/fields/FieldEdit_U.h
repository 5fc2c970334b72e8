// The dialog "字段编辑": name and control type of one field of the data structure.
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;

// The control type captions in index order: 0 "文本", 1 "图片", 2 "数字".
QStringList ControlTypeCaptions();
// The caption of a control type; empty for a value outside the list.
QString ControlTypeCaption(int controlType);

class TFieldEdit_F : public QDialog
{
    Q_OBJECT
public:
    // The caption is the caller's ("增加字段", "修改字段"). A new field starts with an empty
    // name and "文本" chosen, so that no field is ever stored without a type.
    explicit TFieldEdit_F(QWidget *parent = nullptr);

    // Shows an existing field: the name box holds its name and is disabled (a field cannot be
    // renamed); a type outside the list shows "文本".
    void ShowField(const QString &name, int controlType);

    QString FieldName() const;
    int ControlType() const; // index of the chosen type

    QLineEdit *Edit1() const { return m_name; }
    QComboBox *ComboBox1() const { return m_type; }

    // "确定": refuses an empty name (or one of blanks only) with "字段名不能为空！" and keeps
    // the dialog open with the focus in the name box.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_name;
    QComboBox *m_type;
};
