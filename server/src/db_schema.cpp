// The schema and its upgrades: what a new database is made with, and the steps that bring an
// older one up to date.
#include "db.h"

#include <iterator>

namespace kestrova {

namespace {

// The schema up to version 4, each statement safe to run again; the steps after it add to it.
// {SEQ} is the engine's auto-increment key.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS shops ("
    " seq {SEQ}, id TEXT NOT NULL UNIQUE, email TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL,"
    " business_name TEXT NOT NULL, business_type TEXT, phone TEXT, address TEXT, gstin TEXT,"
    " tax_file TEXT NOT NULL, pin_hash TEXT, is_demo INTEGER NOT NULL DEFAULT 0,"
    " v BIGINT NOT NULL DEFAULT 0, created_ms BIGINT NOT NULL, updated_ms BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS sessions ("
    " token_hash TEXT PRIMARY KEY, shop_id TEXT NOT NULL, created_ms BIGINT NOT NULL, expires_ms BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS sessions_shop ON sessions(shop_id)",
    "CREATE TABLE IF NOT EXISTS products ("
    " seq {SEQ}, id TEXT NOT NULL UNIQUE, shop_id TEXT NOT NULL, name TEXT NOT NULL, name_key TEXT NOT NULL,"
    " selling_price DOUBLE PRECISION NOT NULL, purchase_price DOUBLE PRECISION, bar_code TEXT, quantity BIGINT,"
    " image TEXT, gst_rate TEXT, sale_cgst TEXT, sale_sgst TEXT, sale_igst TEXT, base_selling_price TEXT,"
    " purchase_cgst TEXT, purchase_sgst TEXT, purchase_igst TEXT, base_purchase_price TEXT,"
    " seller_name TEXT, batch_number TEXT, expiry_date TEXT, deleted INTEGER NOT NULL DEFAULT 0,"
    " v BIGINT NOT NULL DEFAULT 0, created_ms BIGINT NOT NULL, updated_ms BIGINT NOT NULL)",
    // A page of products is read from this index alone (ids and revisions).
    "CREATE INDEX IF NOT EXISTS products_page ON products(shop_id, deleted, seq, id, v)",
    "CREATE TABLE IF NOT EXISTS parties ("
    " seq {SEQ}, id TEXT NOT NULL UNIQUE, shop_id TEXT NOT NULL, name TEXT NOT NULL, name_key TEXT NOT NULL,"
    " phone TEXT, address TEXT, type TEXT NOT NULL, balance BIGINT NOT NULL DEFAULT 0,"
    " deleted INTEGER NOT NULL DEFAULT 0, v BIGINT NOT NULL DEFAULT 0,"
    " created_ms BIGINT NOT NULL, updated_ms BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS parties_shop ON parties(shop_id, type, deleted)",
    "CREATE TABLE IF NOT EXISTS orders ("
    " seq {SEQ}, id TEXT NOT NULL UNIQUE, shop_id TEXT NOT NULL, kind TEXT NOT NULL, entry INTEGER NOT NULL,"
    " mode TEXT NOT NULL, party_id TEXT, invoice_num TEXT, request_hash TEXT, total BIGINT NOT NULL,"
    " reciver_name TEXT, business_name TEXT, business_address TEXT, gst TEXT,"
    " deleted INTEGER NOT NULL DEFAULT 0, v BIGINT NOT NULL DEFAULT 0,"
    " created_ms BIGINT NOT NULL, updated_ms BIGINT NOT NULL, UNIQUE (shop_id, kind, invoice_num))",
    "CREATE INDEX IF NOT EXISTS orders_time ON orders(shop_id, kind, deleted, created_ms)",
    "CREATE TABLE IF NOT EXISTS order_lines ("
    " seq {SEQ}, order_id TEXT NOT NULL, line_no INTEGER NOT NULL, product_id TEXT NOT NULL,"
    " price BIGINT NOT NULL, quantity BIGINT NOT NULL, sale_cgst TEXT, sale_sgst TEXT,"
    " base_selling_price TEXT, sale_igst TEXT)",
    "CREATE INDEX IF NOT EXISTS order_lines_order ON order_lines(order_id, line_no)",
    "CREATE TABLE IF NOT EXISTS expenses ("
    " seq {SEQ}, id TEXT NOT NULL UNIQUE, shop_id TEXT NOT NULL, header TEXT NOT NULL, amount BIGINT NOT NULL,"
    " description TEXT, mode TEXT, deleted INTEGER NOT NULL DEFAULT 0, v BIGINT NOT NULL DEFAULT 0,"
    " created_ms BIGINT NOT NULL, updated_ms BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS expenses_shop ON expenses(shop_id, deleted, created_ms)",
    "CREATE TABLE IF NOT EXISTS online_orders ("
    " seq {SEQ}, id TEXT NOT NULL UNIQUE, shop_id TEXT NOT NULL, consumer TEXT, address_json TEXT,"
    " v BIGINT NOT NULL DEFAULT 0, created_ms BIGINT NOT NULL, updated_ms BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS online_orders_shop ON online_orders(shop_id, seq)",
    "CREATE TABLE IF NOT EXISTS online_lines ("
    " seq {SEQ}, id TEXT NOT NULL UNIQUE, order_id TEXT NOT NULL, line_no INTEGER NOT NULL, product_id TEXT,"
    " product_name TEXT, product_price BIGINT, product_image TEXT, quantity BIGINT, status TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS online_lines_order ON online_lines(order_id, line_no)",
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)",
    // Version 2: the replies to signed-in writes by the request key the client sent.
    "CREATE TABLE IF NOT EXISTS request_keys ("
    " shop_id TEXT NOT NULL, request_key TEXT NOT NULL, method TEXT NOT NULL, path TEXT NOT NULL,"
    " status INTEGER NOT NULL, content_type TEXT NOT NULL, body TEXT NOT NULL, created_ms BIGINT NOT NULL,"
    " PRIMARY KEY (shop_id, request_key))",
    "CREATE INDEX IF NOT EXISTS request_keys_age ON request_keys(created_ms)",
    // Version 3: failed sign-in and PIN tries counted per account and client address; the
    // indexes of the reports and the credit histories.
    "DROP TABLE IF EXISTS attempts",
    "CREATE TABLE IF NOT EXISTS failed_tries ("
    " seq {SEQ}, id TEXT NOT NULL, subject TEXT NOT NULL, kind TEXT NOT NULL, address TEXT NOT NULL,"
    " at_ms BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS failed_tries_subject ON failed_tries(subject, kind, address, at_ms)",
    "CREATE INDEX IF NOT EXISTS failed_tries_address ON failed_tries(address, kind, at_ms)",
    "CREATE INDEX IF NOT EXISTS orders_report ON orders(shop_id, kind, entry, deleted, created_ms, seq)",
    "DROP INDEX IF EXISTS orders_party",
    "CREATE INDEX IF NOT EXISTS orders_history ON orders(party_id, kind, deleted, created_ms, seq)",
    // Version 4: products_page takes the place of products_shop.
    "DROP INDEX IF EXISTS products_shop",
};
constexpr int kBaseVersion = 4; // what kSchema makes

// The steps after the base schema, each run once, in order, on a schema of an earlier version;
// some on one engine only.
enum class On { Both, Sqlite, Postgres };
struct Step {
    int version;
    const char* statement;
    On on = On::Both;
};
constexpr Step kSteps[] = {
    // Version 5: an order keeps the request key it was stored under; a kept reply, the digest
    // of its request's body (none on the replies kept before).
    {5, "ALTER TABLE orders ADD COLUMN request_key TEXT"},
    {5, "ALTER TABLE request_keys ADD COLUMN body_digest TEXT"},
    // Version 6: money in paise, where whole rupees were kept (online orders keep whole rupees).
    {6, "UPDATE order_lines SET price = price * 100"},
    {6, "UPDATE orders SET total = total * 100"},
    {6, "UPDATE parties SET balance = balance * 100"},
    // Version 7: the revision (v) at which a product's stock last changed and at which its other
    // fields did; for the products before it, their revision then.
    {7, "ALTER TABLE products ADD COLUMN stock_v BIGINT NOT NULL DEFAULT 0"},
    {7, "ALTER TABLE products ADD COLUMN fields_v BIGINT NOT NULL DEFAULT 0"},
    {7, "UPDATE products SET stock_v = v, fields_v = v"},
    // Version 8: a product's HSN code and unit of quantity; products found by barcode, and by
    // name when an import matches rows to them.
    {8, "ALTER TABLE products ADD COLUMN hsn_code TEXT"},
    {8, "ALTER TABLE products ADD COLUMN uqc TEXT"},
    {8, "CREATE INDEX IF NOT EXISTS products_barcode ON products(shop_id, bar_code)"},
    {8, "CREATE INDEX IF NOT EXISTS products_name ON products(shop_id, name_key)"},
    // Version 9: the keyword search's index of the names' three-letter runs, kept with the names
    // (SQLite: a full-text table that triggers keep; PostgreSQL: pg_trgm, where it can be had).
    {9,
     "CREATE VIRTUAL TABLE IF NOT EXISTS products_search USING fts5(name_key, content='products',"
     " content_rowid='seq', tokenize='trigram')",
     On::Sqlite},
    {9,
     "CREATE TRIGGER IF NOT EXISTS products_search_insert AFTER INSERT ON products BEGIN"
     " INSERT INTO products_search(rowid, name_key) VALUES (new.seq, new.name_key); END",
     On::Sqlite},
    {9,
     "CREATE TRIGGER IF NOT EXISTS products_search_delete AFTER DELETE ON products BEGIN"
     " INSERT INTO products_search(products_search, rowid, name_key) VALUES ('delete', old.seq, old.name_key); END",
     On::Sqlite},
    {9,
     "CREATE TRIGGER IF NOT EXISTS products_search_update AFTER UPDATE OF name_key ON products BEGIN"
     " INSERT INTO products_search(products_search, rowid, name_key) VALUES ('delete', old.seq, old.name_key);"
     " INSERT INTO products_search(rowid, name_key) VALUES (new.seq, new.name_key); END",
     On::Sqlite},
    {9, "INSERT INTO products_search(products_search) VALUES ('rebuild')", On::Sqlite},
    {9, "DO $$ BEGIN CREATE EXTENSION IF NOT EXISTS pg_trgm; EXCEPTION WHEN OTHERS THEN NULL; END $$", On::Postgres},
    {9,
     "DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pg_trgm') THEN"
     " CREATE INDEX IF NOT EXISTS products_name_trigrams ON products USING gin (name_key gin_trgm_ops);"
     " END IF; END $$",
     On::Postgres},
    // Version 10: the barcode and name indexes answer a shop's first product with that code or
    // name in seq order by themselves, so that no plan walks all the products in seq order
    // instead, as PostgreSQL's did on a table filled since its statistics were last gathered.
    {10, "DROP INDEX IF EXISTS products_barcode"},
    {10, "CREATE INDEX IF NOT EXISTS products_barcode ON products(shop_id, bar_code, deleted, seq)"},
    {10, "DROP INDEX IF EXISTS products_name"},
    {10, "CREATE INDEX IF NOT EXISTS products_name ON products(shop_id, name_key, deleted, seq)"},
    // Version 11: what GST returns need. A shop's state (for a shop without a GSTIN), a party's
    // GSTIN; an order's place of supply and the GSTIN of its party then; each line's GST figures
    // at the moment of sale (rate, taxable value and taxes in paise, HSN code, unit, product name).
    // Lines stored before keep NULL there, and the returns derive their figures.
    {11, "ALTER TABLE shops ADD COLUMN state_code TEXT"},
    {11, "ALTER TABLE parties ADD COLUMN gstin TEXT"},
    {11, "ALTER TABLE orders ADD COLUMN place_of_supply TEXT"},
    {11, "ALTER TABLE orders ADD COLUMN party_gstin TEXT"},
    {11, "ALTER TABLE order_lines ADD COLUMN gst_rate TEXT"},
    {11, "ALTER TABLE order_lines ADD COLUMN taxable_paise BIGINT"},
    {11, "ALTER TABLE order_lines ADD COLUMN cgst_paise BIGINT"},
    {11, "ALTER TABLE order_lines ADD COLUMN sgst_paise BIGINT"},
    {11, "ALTER TABLE order_lines ADD COLUMN igst_paise BIGINT"},
    {11, "ALTER TABLE order_lines ADD COLUMN cess_paise BIGINT"},
    {11, "ALTER TABLE order_lines ADD COLUMN hsn_code TEXT"},
    {11, "ALTER TABLE order_lines ADD COLUMN uqc TEXT"},
    {11, "ALTER TABLE order_lines ADD COLUMN product_name TEXT"},
    // Version 12: a payment split over modes, the part of each in paise; all NULL for an order
    // paid in one mode (its total in `mode`).
    {12, "ALTER TABLE orders ADD COLUMN cash_paise BIGINT"},
    {12, "ALTER TABLE orders ADD COLUMN upi_paise BIGINT"},
    {12, "ALTER TABLE orders ADD COLUMN bank_paise BIGINT"},
    {12, "ALTER TABLE orders ADD COLUMN credit_paise BIGINT"},
    // Version 13: closing the day. Orders and expenses carry the number of the closing that
    // counted them (NULL: the day still open; 0: before closings were kept); each closing is kept
    // whole, with its figures and count; the float in the drawer of the open day.
    {13, "ALTER TABLE orders ADD COLUMN closing_no BIGINT"},
    {13, "ALTER TABLE expenses ADD COLUMN closing_no BIGINT"},
    {13, "UPDATE orders SET closing_no = 0"},
    {13, "UPDATE expenses SET closing_no = 0"},
    {13, "CREATE INDEX IF NOT EXISTS orders_closing ON orders(shop_id, closing_no)"},
    {13, "CREATE INDEX IF NOT EXISTS expenses_closing ON expenses(shop_id, closing_no)"},
    {13, "ALTER TABLE shops ADD COLUMN day_float BIGINT"},
    {13, "CREATE TABLE IF NOT EXISTS day_closings (shop_id TEXT NOT NULL, number BIGINT NOT NULL,"
         " closed_ms BIGINT NOT NULL, closing TEXT NOT NULL, PRIMARY KEY (shop_id, number))"},
};
constexpr int kSchemaVersion = std::end(kSteps)[-1].version;

} // namespace

void Db::migrate()
{
    const bool pg = engine() == Engine::Postgres;
    const QString seq
        = pg ? QStringLiteral("BIGSERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    WriteTx tx;
    if (pg)
        execRaw(QStringLiteral("SELECT pg_advisory_xact_lock(4715030)"));
    // A schema in place is left alone: its DDL would lock tables that running servers write.
    const auto present = row(
        pg ? QStringLiteral("SELECT to_regclass('schema_version') IS NOT NULL")
           : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'"));
    const auto stored = present && present->value(0).toBool()
        ? row(QStringLiteral("SELECT MAX(version) FROM schema_version"))
        : std::nullopt;
    const int version = stored ? stored->value(0).toInt() : 0; // 0: a new database
    if (version >= kSchemaVersion) {
        tx.commit();
        return;
    }
    if (version < kBaseVersion)
        for (const char* statement : kSchema)
            execRaw(QString::fromLatin1(statement).replace(QLatin1String("{SEQ}"), seq));
    const On here = pg ? On::Postgres : On::Sqlite;
    for (const Step& step : kSteps)
        if (step.version > version && (step.on == On::Both || step.on == here))
            execRaw(QString::fromLatin1(step.statement));
    if (exec(QStringLiteral("UPDATE schema_version SET version = ?"), {kSchemaVersion}) == 0)
        exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"), {kSchemaVersion});
    tx.commit();
}

} // namespace kestrova
