// Connects with the credentials of an INI file's [Conection] section and prints the rows of a
// query, one line per row, values separated by " | ".
#include <dataaccess/ClsConnection.h>
#include <dataaccess/clsRecordset.h>

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: belvar-client INI [SQL]\n");
        return 2;
    }
    belvar::ClsConnection connection;
    connection.setTimeOut(10);
    if (!connection.OpenConnection(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "%s\n", qPrintable(connection.error()));
        return 1;
    }
    belvar::clsRecordset rs;
    rs.setConnection(&connection);
    rs.setSql(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("SELECT const.ek_true() AS ek_true"));
    if (!rs.OpenRecordset()) {
        std::fprintf(stderr, "%s\n", qPrintable(rs.error()));
        return 1;
    }
    QStringList names;
    for (int i = 0; i < rs.FieldsCount(); ++i)
        names << rs.GetFieldName(i);
    std::printf("%s\n", qPrintable(names.join(" | ")));
    while (!rs.Eof()) {
        QStringList values;
        for (int i = 0; i < rs.FieldsCount(); ++i)
            values << rs.GetFieldValue(i).toString();
        std::printf("%s\n", qPrintable(values.join(" | ")));
        rs.MoveNext();
    }
    rs.CloseRecordset();
    connection.CloseConnection();
    return 0;
}
