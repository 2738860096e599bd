#pragma once
#include <QObject>
#include <functional>

class QAbstractItemView;
class QLineEdit;

// Steers a list of suggestions from the text field it serves, while the keyboard stays in the field:
// Down and Up move the list's highlight (so the list shows what Enter would pick), Enter picks the
// highlighted entry; with nothing highlighted, Enter goes on to the field's form as usual. A click on
// an entry picks it too.
class SuggestionKeys : public QObject {
    Q_OBJECT
public:
    using Pick = std::function<void(int row)>;

    // Lives as long as `field`.
    static void steer(QLineEdit* field, QAbstractItemView* list, Pick pick);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SuggestionKeys(QLineEdit* field, QAbstractItemView* list, Pick pick);
    void _move(int step);

    QAbstractItemView* m_list;
    Pick m_pick;
};
