#include "stores/outbox.h"

#include "common/logging.h"
#include "common/private_files.h"
#include "services/global_services.h"

#include <algorithm>

namespace {

void showError(const QString& message)
{
    if (GlobalServices* notices = windowNotices())
        notices->errorSnackBar(message);
}

} // namespace

Outbox::Outbox(QString folder) : m_store(std::move(folder))
{}

void Outbox::openShop(const QString& email)
{
    if (email.isEmpty() || email == m_shop)
        return;
    m_shop = email;
    m_entries.clear();
    try {
        const bool setAside = m_store.open(email);
        m_entries = m_store.entries();
        if (setAside)
            showError(QStringLiteral("The waiting sales kept on this till were damaged and have been set aside."));
    } catch (const PrivateFileError& failure) {
        qCWarning(lcStore) << "waiting orders not read:" << failure.what();
        showError(QStringLiteral("The waiting sales of this till could not be read: %1").arg(failure.what()));
    }
    Q_EMIT changed();
}

void Outbox::closeShop()
{
    m_shop.clear();
    m_store.close();
    m_entries.clear();
    Q_EMIT changed();
}

template <typename Write>
bool Outbox::write(Write write)
{
    try {
        if (!m_store.isOpen())
            throw PrivateFileError("no shop is signed in");
        write();
    } catch (const PrivateFileError& failure) {
        qCWarning(lcStore) << "waiting orders not kept:" << failure.what();
        showError(QStringLiteral("The waiting sales could not be kept on this till: %1").arg(failure.what()));
        return false;
    }
    Q_EMIT changed();
    return true;
}

bool Outbox::keep(OutboxEntry entry)
{
    return write([&] {
        entry.seq = m_store.add(entry);
        m_entries.push_back(std::move(entry));
    });
}

void Outbox::markSent(qint64 seq)
{
    write([&] {
        m_store.remove(seq);
        std::erase_if(m_entries, [&](const OutboxEntry& entry) { return entry.seq == seq; });
    });
}

void Outbox::markRefused(qint64 seq, const QString& message)
{
    write([&] {
        m_store.markRefused(seq, message);
        for (OutboxEntry& entry : m_entries)
            if (entry.seq == seq) {
                entry.state = OutboxState::refused;
                entry.message = message;
            }
    });
}

int Outbox::waitingCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const OutboxEntry& entry) { return entry.state == OutboxState::waiting; }));
}

std::optional<OutboxEntry> Outbox::nextWaiting(qint64 afterSeq) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const OutboxEntry& entry) {
        return entry.seq > afterSeq && entry.state == OutboxState::waiting;
    });
    return found == m_entries.end() ? std::nullopt : std::optional(*found);
}
