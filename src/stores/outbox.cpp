/*
 * Keeps the signed-in shop's waiting orders in memory in step with a store on disk. Changes to
 * orders go through write(), which opens the store if needed, runs the disk step and then the list
 * step, and emits changed() only on success. A failure becomes a notice and a false result, with
 * the change not made in the list. Orders move between waiting and refused, and leave the list
 * when sent or removed.
 */
#include "stores/outbox.h"

#include "common/action_key.h"
#include "common/logging.h"
#include "stores/store_errors.h"

#include <algorithm>

namespace {

QString setAsideNotice(int recovered)
{
    const QString setAside = QStringLiteral("The waiting sales kept on this till were damaged and have been set aside");
    if (recovered == 0)
        return setAside + QStringLiteral("; no waiting sale could be read back from them.");
    return setAside
        + QStringLiteral("; %1 waiting %2 read back from them and still waiting.")
              .arg(recovered)
              .arg(recovered == 1 ? QStringLiteral("sale was") : QStringLiteral("sales were"));
}

} // namespace

Outbox::Outbox(QString folder, std::chrono::milliseconds busyWait) : m_store(std::move(folder), busyWait)
{}

void Outbox::openShop(const QString& email)
{
    // The same shop returns early even if its file could not be read the first time; the next
    // attempt then comes from write().
    if (email.isEmpty() || email == m_shop)
        return;
    // Set before loading and kept when loading fails, so that write() knows which shop's file to
    // open later. The list is cleared first so that a failure can't leave another shop's orders on
    // show.
    m_shop = email;
    m_entries.clear();
    try {
        load();
    } catch (const FileInUseError& held) {
        qCWarning(lcStore) << "waiting orders not read:" << held.what();
        showStoreError(QStringLiteral("The waiting sales of this till are in use by another program: they are left as "
                                 "they are and read again when a sale is kept."));
    } catch (const PrivateFileError& failure) {
        qCWarning(lcStore) << "waiting orders not read:" << failure.what();
        showStoreError(QStringLiteral("The waiting sales of this till could not be read: %1").arg(failure.what()));
    }
    Q_EMIT changed();
}

void Outbox::load()
{
    const bool setAside = m_store.open(m_shop);
    m_entries = m_store.entries();
    if (setAside)
        showStoreError(setAsideNotice(m_store.recovered()));
}

void Outbox::closeShop()
{
    m_shop.clear();
    m_store.close();
    m_entries.clear();
    Q_EMIT changed();
}

// The callback must change the disk before the list: if the disk step throws, the list step is
// skipped and the two still agree. The missing shop is thrown as the same error, so it takes the
// same path to a notice.
template <typename Write>
bool Outbox::write(Write write)
{
    try {
        if (m_shop.isEmpty())
            throw PrivateFileError("no shop is signed in");
        // Loading replaces the whole list, so a pointer from find() taken before write() may
        // dangle. Callbacks therefore look the entry up again.
        if (!m_store.isOpen())
            load(); // held by another program when the shop was opened
        write();
    } catch (const PrivateFileError& failure) {
        qCWarning(lcStore) << "waiting orders not kept:" << failure.what();
        showStoreError(QStringLiteral("The waiting sales could not be kept on this till: %1").arg(failure.what()));
        return false;
    }
    Q_EMIT changed();
    return true;
}

OutboxEntry* Outbox::find(qint64 seq)
{
    const auto found
        = std::find_if(m_entries.begin(), m_entries.end(), [&](const OutboxEntry& entry) { return entry.seq == seq; });
    return found == m_entries.end() ? nullptr : &*found;
}

bool Outbox::keep(OutboxEntry entry)
{
    // Makes sure the order's own keys include its current one, without listing it twice.
    if (std::find(entry.ownKeys.begin(), entry.ownKeys.end(), entry.key) == entry.ownKeys.end())
        entry.ownKeys.push_back(entry.key);
    const bool kept = write([&] {
        // The store assigns the sequence number, which must be set before the entry joins the
        // list, since later calls find it by that number.
        entry.seq = m_store.add(entry);
        m_entries.push_back(std::move(entry));
    });
    if (kept)
        Q_EMIT orderWaiting();
    return kept;
}

void Outbox::markSent(qint64 seq)
{
    remove(seq);
}

bool Outbox::remove(qint64 seq)
{
    return write([&] {
        m_store.remove(seq);
        std::erase_if(m_entries, [&](const OutboxEntry& entry) { return entry.seq == seq; });
    });
}

void Outbox::markRefused(qint64 seq, const QString& message)
{
    write([&] {
        m_store.markRefused(seq, message);
        if (OutboxEntry* entry = find(seq)) {
            entry->state = OutboxState::refused;
            entry->message = message;
        }
    });
}

std::optional<OutboxEntry> Outbox::renumber(qint64 seq, const QString& fresh)
{
    const OutboxEntry* kept = find(seq);
    if (!kept)
        return std::nullopt;
    // Works on a copy, so a failed write leaves the listed order with its old number and key. With
    // keys [K1] and new key K2, the copy holds [K1, K2] and sends under K2.
    OutboxEntry renumbered = *kept;
    renumbered.invoiceNumber = fresh;
    renumbered.body["invoiceNum"] = fresh.toStdString();
    renumbered.key = api::ActionKey::fresh().text();
    renumbered.ownKeys.push_back(renumbered.key);
    renumbered.state = OutboxState::waiting;
    renumbered.message.clear();
    const bool written = write([&] {
        m_store.update(renumbered);
        if (OutboxEntry* entry = find(seq))
            *entry = renumbered;
    });
    return written ? std::optional(renumbered) : std::nullopt;
}

void Outbox::sendAgain(qint64 seq)
{
    const OutboxEntry* kept = find(seq);
    if (!kept || kept->state != OutboxState::refused)
        return;
    // Only the state and message change. The order keeps its key and invoice number, unlike in
    // renumber().
    OutboxEntry waiting = *kept;
    waiting.state = OutboxState::waiting;
    waiting.message.clear();
    if (write([&] {
            m_store.update(waiting);
            if (OutboxEntry* entry = find(seq))
                *entry = waiting;
        }))
        Q_EMIT orderWaiting();
}

int Outbox::waitingCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const OutboxEntry& entry) { return entry.state == OutboxState::waiting; }));
}

// Relies on the list being in ascending sequence order. With 3 refused and 5 and 8 waiting, a call
// after 3 gives 5, after 5 gives 8, and after 8 gives none. The result is a copy, so it stays
// valid when the list changes.
std::optional<OutboxEntry> Outbox::nextWaiting(qint64 afterSeq) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const OutboxEntry& entry) {
        return entry.seq > afterSeq && entry.state == OutboxState::waiting;
    });
    return found == m_entries.end() ? std::nullopt : std::optional(*found);
}
