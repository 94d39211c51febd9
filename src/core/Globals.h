#pragma once

#include <QFont>
#include <QSqlDatabase>
#include <QString>

#include "dataaccess/Fwd.h"

// The program-wide records and connections that start-up fills.
namespace zat {

struct LoginInfoType {
    QString ComputerName;
    QString DbUserName;
    QString HostName;
    QString UserName;
    qint32 IdPjf = -1;
    QString StoredPassword;
    qint16 LoginResult = -1;
    qint16 CompanyId = -1;
    QString CompanyName;
};

extern LoginInfoType LoginInfo;
void ResetLoginInfo();

// Server constants every status result is compared with.
extern qint16 ek_TRUE;
extern qint16 ek_FALSE;
extern qint16 ek_DISABLED;
extern qint16 ek_ENABLED;

// True on the one platform version whose bars are styled apart; never on this platform.
extern bool OsVersion51;
// The program's help file.
extern QString HelpFile;

// The connection string that opened MainConnection; SharedConnection uses the same.
QString& ConnectionString();
// The large-object connection's string in its provider form.
QString& OleConnectionString();

// Windows run their own statements on MainConnection.
QSqlDatabase MainConnection();
// Opened on first use; closed on change of user.
QSqlDatabase OleConnection();
// Every clsRecordset of the program runs on it.
belvar::ClsConnection& SharedConnection();
// The reads that may lag the primary by a moment (the PJF browser, saved queries): a
// connection to the `[Conection] ReadServer` of the program's INI file (a hot standby,
// enciphered like Server; the same user and password), opened on first use; the shared
// connection where the entry is empty or the server cannot be reached.
belvar::ClsConnection& ReadConnection();
// Binds the three connections to the server session the sign-in opened: the open ones now,
// the others (and every reopened one) as they open. `sharedBound`: the sign-in ran on
// SharedConnection, which the server bound as it opened the session.
void BindConnections(const QString& sessionToken, bool sharedBound = false);
// Ends the server session of the signed-in user (change of user, end): no connection stays
// bound to it and its token is forgotten.
void EndSession();
// Closes the three connections (change of user, end).
void CloseConnections();

// The shared control font: Arial, 10 points, bold.
QFont& SharedControlFont();

} // namespace zat
