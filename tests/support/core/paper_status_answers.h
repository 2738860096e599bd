#pragma once
// A printer's side of the paper status query (DLE EOT 4): one byte answered for every query that
// arrives in its stream, or none from a printer that never answers.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

class PaperStatusAnswers {
public:
    // Paper in the roll, and the roll's end sensor set.
    static constexpr char paperPresent = 0x12;
    static constexpr char paperOut = 0x72;

    void answerWith(std::optional<char> status) { m_status = status; }

    // What to send back for the queries completed by the latest bytes of `received` (all bytes so far).
    QByteArray answersTo(const QByteArray& received)
    {
        const QByteArray query = QByteArrayLiteral("\x10\x04\x04");
        QByteArray answers;
        for (qsizetype at = received.indexOf(query, m_scanned); at >= 0; at = received.indexOf(query, m_scanned)) {
            if (m_status)
                answers.append(*m_status);
            m_scanned = at + query.size();
        }
        m_scanned = std::max(m_scanned, received.size() - (query.size() - 1));
        return answers;
    }

private:
    std::optional<char> m_status = paperPresent;
    qsizetype m_scanned = 0; // where the next query can start
};

// How a job that reached the printer ends for each answer to the paper status asked after it.
struct PaperStatusCase {
    const char* what;
    std::optional<char> answer;
    bool printed;
    QString reason;
};

inline std::vector<PaperStatusCase> paperStatusCases()
{
    return {
        {"paper present", PaperStatusAnswers::paperPresent, true, {}},
        {"paper out", PaperStatusAnswers::paperOut, false, QStringLiteral("Printer out of paper")},
        {"never answers", std::nullopt, true, {}},
    };
}
