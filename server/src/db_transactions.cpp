// Write transactions with their savepoints, read transactions, and the snapshots that the read
// transactions of a worker share on SQLite.
#include "db.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <atomic>
#include <limits>
#include <mutex>
#include <sqlite3.h>

namespace kestrova {

namespace {

std::mutex g_sqliteWriter;
// Commits of this process's SQLite connections, counted once each is in the WAL for all to see.
std::atomic<quint64> g_commits{0};
// When a commit last found the WAL past a checkpoint's size and could not copy it all back
// (monotonic ms): for a while after, snapshots are not kept, since a checkpoint cannot copy past
// a snapshot in use. Writes that go on keep it recent; once they stop, the WAL waits as it is.
std::atomic<qint64> g_checkpointBlockedMs{std::numeric_limits<qint64>::min() / 2};
constexpr int kAutoCheckpointPages = 1000; // SQLite's own default
constexpr int kCheckpointRoomMs = 100;

qint64 monotonicMs()
{
    return QDeadlineTimer::current().deadline();
}

int onCommitted(void*, sqlite3* db, const char* name, int walPages)
{
    g_commits.fetch_add(1, std::memory_order_release);
    // This hook takes the place of SQLite's automatic checkpoint, so it does that work too.
    if (walPages >= kAutoCheckpointPages) {
        int logPages = 0, copiedPages = 0;
        if (sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copiedPages) != SQLITE_OK
            || copiedPages < logPages)
            g_checkpointBlockedMs.store(monotonicMs(), std::memory_order_release);
    }
    return SQLITE_OK;
}

} // namespace

void Db::hookCommits(sqlite3* handle)
{
    sqlite3_wal_hook(handle, onCommitted, nullptr);
}

void Db::control(const QString& sql)
{
    if (engine() != Engine::Sqlite)
        return execRaw(sql); // PostgreSQL prepares no transaction statements
    exec(sql);
}

bool Db::beginRead()
{
    if (m_writeDepth > 0 || m_reading)
        return false;
    if (m_keeping && snapshotCurrent()) {
        m_keeping = false;
        m_reading = true;
        return true;
    }
    letGoOfSnapshot();
    const quint64 commits = g_commits.load(std::memory_order_acquire); // before the snapshot is taken
    // SQLite: a deferred transaction keeps the WAL snapshot of its first read until it ends.
    control(engine() == Engine::Sqlite ? QStringLiteral("BEGIN")
                                       : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
    m_reading = true;
    if (m_letGo) {
        m_snapshotCommits = commits;
        m_snapshotBegan = monotonicMs();
        m_letGo->start();
    }
    return true;
}

void Db::endRead()
{
    if (!m_reading)
        return;
    m_reading = false;
    if (m_letGo && snapshotCurrent()) {
        m_keeping = true;
        return;
    }
    control(QStringLiteral("COMMIT"));
}

bool Db::snapshotCurrent() const
{
    const qint64 now = monotonicMs();
    return g_commits.load(std::memory_order_acquire) == m_snapshotCommits && now - m_snapshotBegan < kSharedSnapshotMs
        && now - g_checkpointBlockedMs.load(std::memory_order_acquire) >= kCheckpointRoomMs;
}

void Db::letGoOfSnapshot()
{
    if (!m_keeping)
        return;
    m_keeping = false;
    control(QStringLiteral("COMMIT"));
}

void Db::shareSnapshots()
{
    if (engine() != Engine::Sqlite || m_letGo)
        return;
    m_letGo = std::make_unique<QTimer>();
    m_letGo->setSingleShot(true);
    m_letGo->setTimerType(Qt::PreciseTimer);
    m_letGo->setInterval(kSharedSnapshotMs);
    QObject::connect(m_letGo.get(), &QTimer::timeout, [this] {
        try {
            letGoOfSnapshot();
        } catch (const DbError&) {
            m_broken = true; // the next use opens the connection again
        }
    });
}

void Db::beginWrite()
{
    endRead();
    letGoOfSnapshot();
    // A write inside a write (a handler run under its request key) is a savepoint of the outer one.
    if (m_writeDepth > 0) {
        control(QStringLiteral("SAVEPOINT nested_%1").arg(m_writeDepth));
        ++m_writeDepth;
        return;
    }
    if (engine() == Engine::Sqlite) {
        // SQLite has one writer at a time: the workers of this process queue here instead of
        // polling in SQLite's busy handler, which sleeps in steps and stretches the tail latency.
        // IMMEDIATE takes the write lock at once, so two writers never deadlock on an upgrade.
        g_sqliteWriter.lock();
        try {
            control(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (...) {
            g_sqliteWriter.unlock();
            throw;
        }
    } else {
        control(QStringLiteral("BEGIN"));
    }
    m_writeDepth = 1;
}

void Db::endWrite()
{
    m_writeDepth = 0;
    if (engine() == Engine::Sqlite)
        g_sqliteWriter.unlock();
}

void Db::commit()
{
    if (m_writeDepth > 1) {
        control(QStringLiteral("RELEASE SAVEPOINT nested_%1").arg(m_writeDepth - 1));
        --m_writeDepth;
        return;
    }
    control(QStringLiteral("COMMIT")); // on failure the transaction stays open for the caller's rollback
    endWrite();
}

void Db::rollback()
{
    if (m_writeDepth > 1) {
        --m_writeDepth;
        const QString savepoint = QStringLiteral("nested_%1").arg(m_writeDepth);
        control(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        control(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
        return;
    }
    const bool open = m_writeDepth > 0;
    try {
        control(QStringLiteral("ROLLBACK"));
    } catch (...) {
        if (open)
            endWrite();
        throw;
    }
    if (open)
        endWrite();
}

} // namespace kestrova
