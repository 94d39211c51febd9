#include "dataaccess/CallTranslator.h"

#include <gtest/gtest.h>

using namespace belvar;

namespace {

struct Case {
    const char* text;
    QList<RecDirection> directions;
    const char* sql;
    QList<int> bound;
    QList<int> outputs;
    TranslatedCall::Kind kind;
};

} // namespace

TEST(CallTranslator, TranslatesTheCallShapes)
{
    const Case cases[] = {
        {"{call PKG_PJF.GET_DIRECCIONES_PJF(?,{resultset 500, ID_PJF, CALLE, ERR_STATUS, ERRMSG})}  ",
         {rtParamInput},
         "SELECT ID_PJF, CALLE, ERR_STATUS, ERRMSG FROM PKG_PJF.GET_DIRECCIONES_PJF(?) LIMIT 500",
         {0},
         {},
         TranslatedCall::Kind::ResultSet},
        {"{call PKG_X.LISTA({resultset 1000, A})}",
         {},
         "SELECT A FROM PKG_X.LISTA() LIMIT 1000",
         {},
         {},
         TranslatedCall::Kind::ResultSet},
        {"{ CALL pkg.p(?, ?) }",
         {rtParamInput, rtParamOutput},
         "SELECT * FROM pkg.p(?)",
         {0},
         {1},
         TranslatedCall::Kind::Function},
        {"BEGIN ? := PKG_SECURITY.GRABAR_PASSWORD(?, ?, ?);END;",
         {rtParamReturnValue, rtParamInput, rtParamInput, rtParamOutput},
         "SELECT * FROM PKG_SECURITY.GRABAR_PASSWORD(?, ?)",
         {1, 2},
         {0, 3},
         TranslatedCall::Kind::Function},
        {"begin\n ? := pkg.f( ?,?,? ,? ) ;\n end;",
         {rtParamReturnValue, rtParamInput, rtParamOutput, rtParamInputOutput, rtParamOutput},
         "SELECT * FROM pkg.f(?, ?)",
         {1, 3},
         {0, 2, 3, 4},
         TranslatedCall::Kind::Function},
        {"BEGIN ? := CONST.F(); END;",
         {rtParamReturnValue},
         "SELECT * FROM CONST.F()",
         {},
         {0},
         TranslatedCall::Kind::Function},
        {"update mensajes set deleted=localtimestamp where id_mensaje=?",
         {rtParamInput},
         "update mensajes set deleted=localtimestamp where id_mensaje=?",
         {0},
         {},
         TranslatedCall::Kind::Plain},
        // Question marks in quoted text, comments and dollar-quoted bodies are no places.
        {"SELECT '?', \"a?\", $f$ ? $f$ -- ?\n, ? /* ? */",
         {rtParamInput},
         "SELECT '?', \"a?\", $f$ ? $f$ -- ?\n, ? /* ? */",
         {0},
         {},
         TranslatedCall::Kind::Plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString why;
        const auto t = translateCall(QString::fromUtf8(c.text), c.directions, &why);
        ASSERT_TRUE(t.has_value()) << why.toStdString();
        EXPECT_EQ(t->sql.toStdString(), std::string(c.sql));
        EXPECT_EQ(t->boundParameters, c.bound);
        EXPECT_EQ(t->outputParameters, c.outputs);
        EXPECT_EQ(int(t->kind), int(c.kind));
    }
}

TEST(CallTranslator, RefusesMalformedCalls)
{
    const std::pair<const char*, QList<RecDirection>> bad[] = {
        {"{call PKG.X(?; DROP TABLE pjf)}", {rtParamInput}},
        {"{call PKG.X(?,{resultset 5, A; DROP TABLE pjf})}", {rtParamInput}},
        {"{call PKG.X(?,?)}", {rtParamInput}},
        {"BEGIN ? := PKG.F(?); END;", {}},
        {"BEGIN ? := PKG.F(?, 'x'); END;", {rtParamReturnValue, rtParamInput}},
        {"{call 1PKG.X()}", {}},
        // More values than places: refused like too few, never dropped.
        {"{call PKG.X(?)}", {rtParamInput, rtParamInput}},
        {"{call PKG.X(?,{resultset 5, A})}", {rtParamInput, rtParamInput}},
        {"BEGIN ? := PKG.F(?); END;", {rtParamReturnValue, rtParamInput, rtParamInput}},
        {"SELECT ?", {rtParamInput, rtParamInput}},
        {"SELECT ?, ?", {rtParamInput}},
    };
    for (const auto& [text, dirs] : bad) {
        SCOPED_TRACE(text);
        QString why;
        EXPECT_FALSE(translateCall(QString::fromUtf8(text), dirs, &why).has_value());
        EXPECT_FALSE(why.isEmpty());
    }
}
