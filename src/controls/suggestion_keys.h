#pragma once
#include <QObject>
#include <functional>

class QAbstractItemView;
class QLineEdit;

// Steers a list of suggestions from the text field it serves, while the keyboard stays in the field:
// Down and Up move the list's highlight (so the list shows what Enter would pick), Enter picks the
// highlighted entry; with nothing highlighted, Enter goes on to the field's form as usual. A list that
// comes and goes is dismissed by Escape (and nothing more). A click on an entry picks it too.
class SuggestionKeys : public QObject {
    Q_OBJECT
public:
    using Pick = std::function<void(int row)>;
    using Dismiss = std::function<void()>;

    // Lives as long as `field`. `dismiss`: closes the list; none for a list that always shows.
    static void steer(QLineEdit* field, QAbstractItemView* list, Pick pick, Dismiss dismiss = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SuggestionKeys(QLineEdit* field, QAbstractItemView* list, Pick pick, Dismiss dismiss);
    void _move(int step);

    QAbstractItemView* m_list;
    Pick m_pick;
    Dismiss m_dismiss;
};
