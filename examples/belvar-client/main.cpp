// Connects with the credentials of an INI file's [Conection] section and prints the rows of a
// query, one line per row, values separated by " | ".
//
//   belvar-client INI [SQL]                      a plain query through clsRecordset
//   belvar-client INI --command SQL [VALUE...]   a command run by ClsConnection::Execute, each
//                                                VALUE bound to one "?" of SQL in order
#include <dataaccess/ClsConnection.h>
#include <dataaccess/DbError.h>
#include <dataaccess/Recordset.h>
#include <dataaccess/clsRecordset.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace {

void printRow(const QStringList& values)
{
    std::printf("%s\n", qPrintable(values.join(" | ")));
}

int runQuery(belvar::ClsConnection& connection, const QString& sql)
{
    belvar::clsRecordset rs;
    rs.setConnection(&connection);
    rs.setSql(sql);
    if (!rs.OpenRecordset()) {
        std::fprintf(stderr, "%s\n", qPrintable(rs.error()));
        return 1;
    }
    QStringList names;
    for (int i = 0; i < rs.FieldsCount(); ++i)
        names << rs.GetFieldName(i);
    printRow(names);
    try {
        while (!rs.Eof()) {
            QStringList values;
            for (int i = 0; i < rs.FieldsCount(); ++i)
                values << rs.GetFieldValue(i).toString();
            printRow(values);
            rs.MoveNext();
        }
    } catch (const belvar::DbError& e) {
        // A read that fails part way is an error, not a shorter list.
        std::fprintf(stderr, "Error %s(%s)\n", qPrintable(e.number()), qPrintable(e.description()));
        return 1;
    }
    rs.CloseRecordset();
    return 0;
}

int runCommand(belvar::ClsConnection& connection, const QString& sql, const QStringList& values)
{
    belvar::Command command;
    command.text = sql;
    for (const QString& v : values)
        command.parameters.append({QStringLiteral("p"), belvar::rtVarChar, belvar::rtParamInput, v, 4000});
    belvar::Recordset rows;
    try {
        connection.Execute(&command, &rows);
    } catch (const belvar::DbError& e) {
        std::fprintf(stderr, "Error %s(%s)\n", qPrintable(e.number()), qPrintable(e.description()));
        return 1;
    }
    QStringList names;
    for (int i = 0; i < rows.fieldCount(); ++i)
        names << rows.fieldName(i);
    printRow(names);
    for (; !rows.eof(); rows.moveNext()) {
        QStringList line;
        for (int i = 0; i < rows.fieldCount(); ++i)
            line << rows.value(i).toString();
        printRow(line);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: belvar-client INI [SQL | --command SQL [VALUE...]]\n");
        return 2;
    }
    belvar::ClsConnection connection;
    connection.setTimeOut(10);
    if (!connection.OpenConnection(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "%s\n", qPrintable(connection.error()));
        return 1;
    }
    int code = 0;
    if (argc > 3 && std::strcmp(argv[2], "--command") == 0) {
        QStringList values;
        for (int i = 4; i < argc; ++i)
            values << QString::fromLocal8Bit(argv[i]);
        code = runCommand(connection, QString::fromLocal8Bit(argv[3]), values);
    } else {
        code = runQuery(connection, argc > 2 ? QString::fromLocal8Bit(argv[2])
                                             : QStringLiteral("SELECT const.ek_true() AS ek_true"));
    }
    connection.CloseConnection();
    return code;
}
