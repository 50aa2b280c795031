/*
 * Turns a parsed formula tree (TGzFormula nodes) into one SQL expression for SQLite or PostgreSQL.
 * Every literal number and non-empty text is bound as a named parameter collected in m_params. gen
 * walks the nodes recursively, and flat writes chains of one operator family without inner
 * parentheses. On PostgreSQL, let wraps operands in a sub-select so each is computed once, and
 * case expressions rebuild power, mod, substr and the other functions. On SQLite those functions
 * are registered by PrepareConnection as callbacks into TGzFormulaEval, and Select ties the steps
 * together for one row of values.
 */
#include "GzFormulaSql.h"

#include "data/Errors.h"
#include "payroll/GzFormulaEval.h"

#include <QSqlDriver>
#include <cmath>
#include <sqlite3.h>

namespace {
// Passed to translate() on PostgreSQL so both sides of a LIKE have their ASCII capitals turned
// into lower case.
const QString kUpper = QStringLiteral("'ABCDEFGHIJKLMNOPQRSTUVWXYZ'");
const QString kLower = QStringLiteral("'abcdefghijklmnopqrstuvwxyz'");
} // namespace

// m_pg picks the branch for every dialect difference below. Parameter names are the prefix plus a
// running count, so generators whose parameters end up in one statement need different prefixes.
TGzFormulaSql::TGzFormulaSql(const TDialect &dialect, const QString &paramPrefix)
    : m_pg(dialect.engine() == DbEngine::PostgreSQL), m_prefix(paramPrefix)
{
}

// Drops the bound parameters and restarts the alias counter before the generator is reused for a
// new statement; otherwise names and parameters would keep accumulating.
void TGzFormulaSql::Clear()
{
    m_params.clear();
    m_alias = 0;
}

// A Bool result is mapped to 1 or 0, so each selected column is numeric; a null condition matches
// neither when and gives null.
QString TGzFormulaSql::Expression(const TGzFormula &formula)
{
    const int root = formula.root();
    QString sql = gen(formula, root);
    if (formula.type() == TFxType::Bool)
        sql = QStringLiteral("(case %1 when (1=1) then %2 when (1=0) then %3 end)").arg(sql, number(1), number(0));
    return sql;
}

namespace {

// Any SQL null among the arguments makes the callers below return null without calling
// TGzFormulaEval.
bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    }
    return false;
}

QString textArg(sqlite3_value *v)
{
    // The text is read with its byte count from sqlite3_value_bytes instead of relying on a
    // terminating zero.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because utf8 is destroyed
    // when this function returns.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void sqlPower(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    double r = 0;
    // When TGzFormulaEval::Power reports failure through its return value, the SQL result is null
    // instead of r.
    if (anyNull(argc, argv) || !TGzFormulaEval::Power(sqlite3_value_double(argv[0]), sqlite3_value_double(argv[1]), &r))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, r);
}

void sqlMod(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    double r = 0;
    if (anyNull(argc, argv) || !TGzFormulaEval::Mod(sqlite3_value_double(argv[0]), sqlite3_value_double(argv[1]), &r))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, r);
}

void sqlMid(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // Start and length go through IntArg; with only two arguments no length pointer is passed to
    // Mid.
    const qint64 start = TGzFormulaEval::IntArg(sqlite3_value_double(argv[1]));
    qint64 length = 0;
    if (argc == 3)
        length = TGzFormulaEval::IntArg(sqlite3_value_double(argv[2]));
    resultText(ctx, TGzFormulaEval::Mid(textArg(argv[0]), start, argc == 3 ? &length : nullptr));
}

void sqlRight(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, TGzFormulaEval::Right(textArg(argv[0]), TGzFormulaEval::IntArg(sqlite3_value_double(argv[1]))));
}

} // namespace

// Only acts on SQLite. It takes the raw sqlite3 handle out of the Qt driver and returns early
// unless the QVariant really holds a sqlite3* and it is non-null. Registering again with the same
// name and argument count replaces the earlier function, so repeated calls are harmless.
// SQLITE_DETERMINISTIC declares that equal inputs always give equal outputs.
void TGzFormulaSql::PrepareConnection()
{
    if (gDatabase->Dialect().engine() != DbEngine::SQLite)
        return;
    const QVariant handle = gDatabase->Connection().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    if (!db)
        return;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "gz_power", 2, flags, nullptr, sqlPower, nullptr, nullptr);
    sqlite3_create_function(db, "gz_mod", 2, flags, nullptr, sqlMod, nullptr, nullptr);
    // gz_mid is registered once for two and once for three arguments; sqlMid tells the forms apart
    // by argc.
    sqlite3_create_function(db, "gz_mid", 2, flags, nullptr, sqlMid, nullptr, nullptr);
    sqlite3_create_function(db, "gz_mid", 3, flags, nullptr, sqlMid, nullptr, nullptr);
    sqlite3_create_function(db, "gz_right", 2, flags, nullptr, sqlRight, nullptr, nullptr);
}

// One generator serves all formulas, so parameter names and let aliases are unique across the
// whole select list. The statement has no FROM clause and returns a single row. If no row comes
// back, the list is empty; otherwise it holds one value per formula, in order.
QList<QVariant> TGzFormulaSql::Select(const QList<const TGzFormula *> &formulas)
{
    PrepareConnection();
    TGzFormulaSql gen(gDatabase->Dialect());
    QStringList columns;
    for (const TGzFormula *f : formulas)
        columns << gen.Expression(*f);
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select ") + columns.join(QStringLiteral(", ")), gen.Params());
    QList<QVariant> values;
    if (q.next()) {
        for (int i = 0; i < formulas.size(); ++i)
            values << q.value(i);
    }
    // Releases the statement's result set before q goes out of scope.
    q.finish();
    return values;
}

QString TGzFormulaSql::number(double v)
{
    // The first parameter gets the prefix followed by 0, the next the prefix followed by 1, and so
    // on, because the name uses the count taken before appending.
    const QString name = m_prefix + QString::number(m_params.size());
    m_params << DBParam(name, v);
    // The server needs the type of a parameter; the embedded engine keeps the
    // bound double as it is.
    return m_pg ? QStringLiteral("cast(:%1 as double precision)").arg(name) : QLatin1Char(':') + name;
}

QString TGzFormulaSql::text(const QString &v)
{
    if (v.isEmpty())   // an empty text would bind as null
        return m_pg ? QStringLiteral("cast('' as text)") : QStringLiteral("''");
    const QString name = m_prefix + QString::number(m_params.size());
    m_params << DBParam(name, v);
    return m_pg ? QStringLiteral("cast(:%1 as text)").arg(name) : QLatin1Char(':') + name;
}

// PostgreSQL needs a typed null so that case branches and functions can resolve their argument
// types; SQLite takes a plain null.
QString TGzFormulaSql::nullOf(TFxType type) const
{
    if (!m_pg)
        return QStringLiteral("null");
    switch (type) {
    case TFxType::Text: return QStringLiteral("cast(null as text)");
    case TFxType::Bool: return QStringLiteral("cast(null as boolean)");
    default: return QStringLiteral("cast(null as double precision)");
    }
}

// Each expression is computed once in the inner select and named, and body refers to the names.
// With m_alias at 0, let({"x+1"}, body) yields (select BODY(a1_0) from (select x+1 as a1_0 offset
// 0) as t1). A nested call gets id 2, so its names are a2_0 and t2.
QString TGzFormulaSql::let(const QStringList &exprs, const std::function<QString(const QStringList &)> &body)
{
    QStringList names;
    QStringList columns;
    const int id = ++m_alias;
    for (int i = 0; i < exprs.size(); ++i) {
        names << QStringLiteral("a%1_%2").arg(id).arg(i);
        columns << exprs.at(i) + QStringLiteral(" as ") + names.last();
    }
    // "offset 0" keeps the server from merging the inner select into the
    // outer one, which would copy each expression wherever its name is used:
    // nested, that grows exponentially.
    return QStringLiteral("(select %1 from (select %2 offset 0) as t%3)").arg(body(names), columns.join(QStringLiteral(", "))).arg(id);
}

// A count or position: the number rounded down, kept within +-10^9.
QString TGzFormulaSql::intArg(const QString &expr)
{
    // For example, 2.7 becomes 2, -3.2 becomes -4 and 5e9 becomes 1000000000. The clamp keeps the
    // cast within integer range.
    return let({expr}, [](const QStringList &a) {
        return QStringLiteral("cast(floor(case when %1 > 1000000000 then 1000000000 when %1 < -1000000000 "
                              "then -1000000000 else %1 end) as integer)").arg(a[0]);
    });
}

// The left operand of an ordering comparison: the server compares texts by
// character code, as the embedded engine does.
QString TGzFormulaSql::ordered(const QString &left, TFxType type) const
{
    // Only the left operand gets the collation. That is enough for PostgreSQL to apply it to the
    // whole comparison.
    return m_pg && type == TFxType::Text ? left + QStringLiteral(" collate \"C\"") : left;
}

namespace {
// Chains of one operator family are written without inner parentheses: the
// embedded engine's parser gives up on deep nesting.  Both engines agree on
// these precedences.
bool flatChild(TFxOp parent, TFxOp child, bool right)
{
    // For example, a - (b + c) keeps its parentheses because an additive right child is not flat,
    // while (a + b) - c becomes a + b - c. A product inside a sum is always flat because it binds
    // tighter.
    auto additive = [](TFxOp o) { return o == TFxOp::Add || o == TFxOp::Sub; };
    auto multiplicative = [](TFxOp o) { return o == TFxOp::Mul || o == TFxOp::Div; };
    if (additive(parent))
        return multiplicative(child) || (!right && additive(child));
    if (multiplicative(parent))
        return !right && multiplicative(child);
    if (parent == TFxOp::Concat)
        return !right && child == TFxOp::Concat;
    if (parent == TFxOp::And)
        return !right && child == TFxOp::And;
    // And binds tighter than Or, so an And child is flat on either side of an Or.
    if (parent == TFxOp::Or)
        return child == TFxOp::And || (!right && child == TFxOp::Or);
    return false;
}

// These are exactly the operators flat writes; gen sends them there.
bool chainOp(TFxOp o)
{
    return o == TFxOp::Add || o == TFxOp::Sub || o == TFxOp::Mul || o == TFxOp::Div || o == TFxOp::Concat
        || o == TFxOp::And || o == TFxOp::Or;
}
} // namespace

// A chain gets one pair of parentheses around its whole flat text; every other node parenthesises
// itself.
QString TGzFormulaSql::gen(const TGzFormula &f, int i)
{
    const TFxNode &n = f.node(i);
    if (chainOp(n.op))
        return QLatin1Char('(') + flat(f, i) + QLatin1Char(')');
    auto arg = [&](int k) { return gen(f, n.args.at(k)); };
    auto argType = [&](int k) { return f.node(n.args.at(k)).type; };
    // Equality and inequality use their operands as they are; only ordering comparisons go through
    // ordered().
    auto binary = [&](const char *op) { return QStringLiteral("(%1 %2 %3)").arg(arg(0), QLatin1String(op), arg(1)); };
    auto compare = [&](const char *op) {
        return QStringLiteral("(%1 %2 %3)").arg(ordered(arg(0), argType(0)), QLatin1String(op), arg(1));
    };
    switch (n.op) {
    case TFxOp::Number: return number(n.number);
    case TFxOp::Text: return text(n.text);
    case TFxOp::Null: return nullOf(n.type);
    case TFxOp::True: return QStringLiteral("(1=1)");
    case TFxOp::False: return QStringLiteral("(1=0)");
    case TFxOp::Neg: return QStringLiteral("(-%1)").arg(arg(0));
    case TFxOp::Add: case TFxOp::Sub: case TFxOp::Mul: case TFxOp::Div: case TFxOp::Concat:
    case TFxOp::And: case TFxOp::Or:
        break;   // written by flat()
    case TFxOp::Eq: return binary("=");
    case TFxOp::Ne: return binary("<>");
    case TFxOp::Lt: return compare("<");
    case TFxOp::Le: return compare("<=");
    case TFxOp::Gt: return compare(">");
    case TFxOp::Ge: return compare(">=");
    case TFxOp::Not: return QStringLiteral("(not %1)").arg(arg(0));
    case TFxOp::IsNull: return QStringLiteral("(%1 is null)").arg(arg(0));
    case TFxOp::IsNotNull: return QStringLiteral("(%1 is not null)").arg(arg(0));
    case TFxOp::Between:
    case TFxOp::NotBetween:
        // As with compare, only the tested value gets the "C" collation; the bounds do not.
        return QStringLiteral("(%1 %2 %3 and %4)")
            .arg(ordered(arg(0), argType(0)),
                 n.op == TFxOp::Between ? QStringLiteral("between") : QStringLiteral("not between"), arg(1), arg(2));
    case TFxOp::In:
    case TFxOp::NotIn: {
        QStringList list;
        // Argument 0 is the tested value, and the list of candidates starts at argument 1.
        for (int k = 1; k < n.args.size(); ++k)
            list << arg(k);
        return QStringLiteral("(%1 %2 (%3))")
            .arg(arg(0), n.op == TFxOp::In ? QStringLiteral("in") : QStringLiteral("not in"), list.join(QStringLiteral(", ")));
    }
    case TFxOp::Like:
    case TFxOp::NotLike: {
        const QString op = n.op == TFxOp::Like ? QStringLiteral("like") : QStringLiteral("not like");
        if (!m_pg)
            return QStringLiteral("(%1 %2 %3)").arg(arg(0), op, arg(1));
        // The embedded engine's LIKE: ASCII letters in either case, no escape.
        return QStringLiteral("(translate(%1, %4, %5) %2 translate(%3, %4, %5) escape '')")
            .arg(arg(0), op, arg(1), kUpper, kLower);
    }
    case TFxOp::Case:
    case TFxOp::CaseSimple: {
        QString s = QStringLiteral("(case");
        int k = 0;
        if (n.op == TFxOp::CaseSimple)
            s += QLatin1Char(' ') + arg(k++);
        // For example, CaseSimple with args [s, w1, t1, w2, t2, e] and hasElse gives pairsEnd 5.
        // The loop writes (w1, t1) and (w2, t2), and e becomes the else.
        const int pairsEnd = int(n.args.size()) - (n.hasElse ? 1 : 0);
        for (; k < pairsEnd; k += 2)
            s += QStringLiteral(" when %1 then %2").arg(arg(k), arg(k + 1));
        if (n.hasElse)
            s += QStringLiteral(" else ") + arg(int(n.args.size()) - 1);
        return s + QStringLiteral(" end)");
    }
    // Any non-zero number counts as true; ToNumber maps back with the same 1/0 case that
    // Expression uses.
    case TFxOp::ToBool: return QStringLiteral("(%1 <> 0)").arg(arg(0));
    case TFxOp::ToNumber:
        return QStringLiteral("(case %1 when (1=1) then %2 when (1=0) then %3 end)").arg(arg(0), number(1), number(0));
    case TFxOp::Slot:
    case TFxOp::TextTemplate:
        // Slots and text templates have to be expanded before a formula reaches SQL generation.
        throw EError(QStringLiteral("公式模板不能直接交给数据库"));
    case TFxOp::Func: break;
    }

    // Used to cast sign() and length() so they yield floating values on both engines.
    const QString realType = m_pg ? QStringLiteral("double precision") : QStringLiteral("real");
    switch (n.func) {
    case TFxFunc::Iif: return QStringLiteral("(case when %1 then %2 else %3 end)").arg(arg(0), arg(1), arg(2));
    case TFxFunc::Abs: return QStringLiteral("abs(%1)").arg(arg(0));
    case TFxFunc::Floor: return QStringLiteral("floor(%1)").arg(arg(0));
    case TFxFunc::Trunc: return QStringLiteral("trunc(%1)").arg(arg(0));
    case TFxFunc::Ceil: return QStringLiteral("ceil(%1)").arg(arg(0));
    case TFxFunc::Sign: return QStringLiteral("cast(sign(%1) as %2)").arg(arg(0), realType);
    case TFxFunc::Sqrt:
        if (!m_pg)
            return QStringLiteral("sqrt(%1)").arg(arg(0));   // null for a negative
        // PostgreSQL raises an error for sqrt of a negative number; the case turns that input into
        // null first.
        return let({arg(0)}, [](const QStringList &a) {
            return QStringLiteral("sqrt(case when %1 >= 0 then %1 end)").arg(a[0]);
        });
    case TFxFunc::Power:
        if (!m_pg)
            return QStringLiteral("gz_power(%1, %2)").arg(arg(0), arg(1));
        // Zero raised to a negative power, or a negative base with a fractional exponent, gives
        // null here instead of reaching PostgreSQL's power(), which raises an error for those
        // inputs.
        return let({arg(0), arg(1)}, [](const QStringList &a) {
            return QStringLiteral("case when (%1 = 0 and %2 < 0) or (%1 < 0 and %2 <> trunc(%2)) then null "
                                  "else power(%1, %2) end").arg(a[0], a[1]);
        });
    case TFxFunc::Mod:
        if (!m_pg)
            return QStringLiteral("gz_mod(%1, %2)").arg(arg(0), arg(1));
        // A zero divisor becomes null, so the result is null. The sign follows the dividend: -7
        // mod 3 = -7 - 3 * trunc(-2.33) = -1.
        return let({arg(0), QStringLiteral("nullif(%1, 0)").arg(arg(1))}, [](const QStringList &a) {
            return QStringLiteral("%1 - %2 * trunc(%1 / %2)").arg(a[0], a[1]);
        });
    case TFxFunc::Round: {
        // n.number is the count of decimals. With 2, 3.14159 is scaled to 314.159, rounded to 314
        // and divided back to 3.14. With zero or fewer decimals the value is rounded to a whole
        // number without scaling.
        const double scale = std::pow(10.0, n.number);
        const QString scaled = n.number > 0 ? QStringLiteral("(%1 * %2)").arg(arg(0), number(scale)) : arg(0);
        QString rounded;
        if (!m_pg) {
            rounded = QStringLiteral("round(%1)").arg(scaled);
        } else {
            // The embedded engine's round(v): whole numbers beyond 2^52 stay,
            // others move half away from zero and are cut to an integer.
            rounded = let({scaled}, [](const QStringList &a) {
                // 4503599627370496 is 2^52. For example, -2.5 gives trunc(-3.0) = -3 and 2.5 gives
                // 3.
                return QStringLiteral("case when %1 < -4503599627370496 or %1 > 4503599627370496 then %1 "
                                      "when %1 < 0 then trunc(%1 - 0.5) else trunc(%1 + 0.5) end").arg(a[0]);
            });
        }
        return n.number > 0 ? QStringLiteral("(%1 / %2)").arg(rounded, number(scale)) : rounded;
    }
    case TFxFunc::Min:
    case TFxFunc::Max: {
        QStringList list;
        for (int k = 0; k < n.args.size(); ++k)
            list << arg(k);
        const bool isMin = n.func == TFxFunc::Min;
        if (!m_pg)
            return QStringLiteral("%1(%2)").arg(isMin ? QStringLiteral("min") : QStringLiteral("max"),
                                                list.join(QStringLiteral(", ")));
        // least/greatest pass over nulls; the embedded engine's min/max do not.
        return let(list, [isMin](const QStringList &a) {
            QStringList nulls;
            for (const QString &x : a)
                nulls << x + QStringLiteral(" is null");
            return QStringLiteral("case when %1 then null else %2(%3) end")
                .arg(nulls.join(QStringLiteral(" or ")), isMin ? QStringLiteral("least") : QStringLiteral("greatest"),
                     a.join(QStringLiteral(", ")));
        });
    }
    case TFxFunc::Coalesce: {
        QStringList list;
        for (int k = 0; k < n.args.size(); ++k)
            list << arg(k);
        return QStringLiteral("coalesce(%1)").arg(list.join(QStringLiteral(", ")));
    }
    // length() returns an integer; the cast keeps the formula result floating.
    case TFxFunc::Length: return QStringLiteral("cast(length(%1) as %2)").arg(arg(0), realType);
    case TFxFunc::Trim: return QStringLiteral("trim(%1)").arg(arg(0));
    case TFxFunc::TaxCumulative:
    case TFxFunc::TaxAnnualBonus:
        // These functions are refused here, so a formula that uses them cannot be turned into SQL.
        throw EError(QStringLiteral("个税函数只在程序中计算"));
    case TFxFunc::Substr:
    case TFxFunc::Left: {
        // left(t, n) is mid(t, 1, n).
        if (!m_pg) {
            if (n.func == TFxFunc::Left)
                return QStringLiteral("gz_mid(%1, 1, %2)").arg(arg(0), arg(1));
            QStringList list;
            for (int k = 0; k < n.args.size(); ++k)
                list << arg(k);
            return QStringLiteral("gz_mid(%1)").arg(list.join(QStringLiteral(", ")));
        }
        // On PostgreSQL, positions and lengths pass through intArg, so they are whole numbers
        // clamped to plus or minus 10^9.
        QStringList parts{arg(0)};
        if (n.func == TFxFunc::Left)
            parts << QStringLiteral("1") << intArg(arg(1));
        else
            for (int k = 1; k < n.args.size(); ++k)
                parts << intArg(arg(k));
        return let(parts, [](const QStringList &a) {
            // A start below 1 counts from 1, and the length shrinks by the positions before 1. For
            // example, start -1 with length 4 gives 4 + (-1) - 1 = 2, so substr(t, 1, 2). A
            // negative length gives an empty text.
            const QString start = QStringLiteral("case when %1 < 1 then 1 else %1 end").arg(a[1]);
            if (a.size() == 2)
                return QStringLiteral("case when %1 is null or %2 is null then null else substr(%1, %3) end")
                    .arg(a[0], a[1], start);
            return QStringLiteral("case when %1 is null or %2 is null or %3 is null then null when %3 < 0 then '' "
                                  "when %2 < 1 then substr(%1, 1, case when %3 + %2 - 1 < 0 then 0 else %3 + %2 - 1 end) "
                                  "else substr(%1, %2, %3) end").arg(a[0], a[1], a[2]);
        });
    }
    case TFxFunc::Right: {
        if (!m_pg)
            return QStringLiteral("gz_right(%1, %2)").arg(arg(0), arg(1));
        const bool pg = m_pg;
        // PostgreSQL's right() with a negative count drops characters from the front; the case
        // returns an empty text for any count of zero or less instead.
        return let({arg(0), intArg(arg(1))}, [pg](const QStringList &a) {
            const QString tail = pg ? QStringLiteral("right(%1, %2)").arg(a[0], a[1])
                                    : QStringLiteral("substr(%1, -%2)").arg(a[0], a[1]);
            return QStringLiteral("case when %1 is null or %2 is null then null when %2 <= 0 then '' else %3 end")
                .arg(a[0], a[1], tail);
        });
    }
    case TFxFunc::None: break;
    }
    // Func nodes with TFxFunc::None, or a function not listed above, yield a null of the node's
    // type.
    return nullOf(n.type);
}

QString TGzFormulaSql::flat(const TGzFormula &f, int i)
{
    const TFxNode &n = f.node(i);
    // A child that may join the chain is written inline by flat; any other child goes through gen
    // and so comes back in its own parentheses.
    auto side = [&](int k) {
        const int child = n.args.at(k);
        return flatChild(n.op, f.node(child).op, k == 1) ? flat(f, child) : gen(f, child);
    };
    switch (n.op) {
    case TFxOp::Add: return side(0) + QStringLiteral(" + ") + side(1);
    case TFxOp::Sub: return side(0) + QStringLiteral(" - ") + side(1);
    case TFxOp::Mul: return side(0) + QStringLiteral(" * ") + side(1);
    // The divisor is always written flat because nullif's own parentheses group it, so a / (b * c)
    // becomes a / nullif(b * c, 0). A zero divisor gives null instead of a division error.
    case TFxOp::Div: return side(0) + QStringLiteral(" / nullif(") + flat(f, n.args.at(1)) + QStringLiteral(", 0)");
    case TFxOp::Concat: return side(0) + QStringLiteral(" || ") + side(1);
    case TFxOp::And: return side(0) + QStringLiteral(" and ") + side(1);
    case TFxOp::Or: return side(0) + QStringLiteral(" or ") + side(1);
    // Non-chain nodes reached here are written by gen.
    default: return gen(f, i);
    }
}
