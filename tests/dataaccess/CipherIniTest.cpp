#include "dataaccess/IniFile.h"
#include "dataaccess/XorCipher.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zat;

TEST(XorCipher, MatchesTheAlgorithmByHand)
{
    // Key "AB" (65, 66), L = 2. Position 1: k=1, K=65; position 2: k=2 (i mod L = 0), K=66.
    // 'a'=97: v=97^65=32, n=32+65+(2-1)=98. 'b'=98: v=98^66=32, n=32+66+0=98.
    EXPECT_EQ(cipher::XorEncrypt("ab", "AB"), QByteArray("bb"));
    EXPECT_EQ(cipher::XorDecrypt("bb", "AB"), QByteArray("ab"));
    // A value past 255 wraps by 255, not 256: p=200, K='z'(122): v=178, n=178+122+0=300-255=45.
    EXPECT_EQ(cipher::XorEncrypt(QByteArray(1, char(200)), "z"), QByteArray(1, char(45)));
    EXPECT_EQ(cipher::XorDecrypt(QByteArray(1, char(45)), "z"), QByteArray(1, char(200)));
}

TEST(XorCipher, KeyPositionsWrapWithTheKeyLength)
{
    const QByteArray key = "TOLVA";
    // Position 6 uses key position 1 again; position 5 uses key position 5.
    const QByteArray plain = "aaaaaa";
    const QByteArray enc = cipher::XorEncrypt(plain, key);
    auto at = [&](int i) { return int(static_cast<unsigned char>(enc[i - 1])); };
    EXPECT_EQ(at(1), ('a' ^ 'T') + 'T' + (5 - 1));
    EXPECT_EQ(at(5), ('a' ^ 'A') + 'A' + (5 - 5)); // i mod L = 0 takes the last key letter
    EXPECT_EQ(at(6), at(1));
    EXPECT_EQ(cipher::XorDecrypt(enc, key), plain);
}

TEST(XorCipher, RoundTripsEveryRepresentableByte)
{
    for (const QByteArray& key : {QByteArray("QUMBRA"), QByteArray("TOLVA"), QByteArray("K")}) {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QByteArray back = cipher::XorDecrypt(cipher::XorEncrypt(all, key), key);
        ASSERT_EQ(back.size(), all.size());
        for (int i = 0; i < 256; ++i) {
            const int K = static_cast<unsigned char>(key[(i % key.size())]);
            if ((i ^ K) != 255) { // the one code per key byte the cipher cannot hold
                EXPECT_EQ(static_cast<unsigned char>(back[i]), i) << "key " << key.constData() << " byte " << i;
            }
        }
        EXPECT_TRUE(cipher::encipherable("usuario_1 Clave=Ñ", key));
    }
    EXPECT_EQ(cipher::XorDecrypt(QByteArray(), "TOLVA"), QByteArray());
}

TEST(XorCipher, Cp1252RoundTrip)
{
    const QString text = QStringLiteral("Ñandú €‚ ƒ„…");
    bool ok = false;
    const QByteArray b = cipher::toCp1252(text, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(b.size(), text.size());
    EXPECT_EQ(cipher::fromCp1252(b), text);
    cipher::toCp1252(QStringLiteral("日本"), &ok);
    EXPECT_FALSE(ok);
}

TEST(XorCipher, KeysComeFromSettings)
{
    EXPECT_EQ(cipher::credentialsKey().size(), 6);
    EXPECT_EQ(cipher::lineKey().size(), 5);
    QTemporaryDir dir;
    QFile f(dir.filePath("keys"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# installation keys\nCredentialsKey = ABCDEF\nLineKey=VWXYZ\nPasswordOffset=5\n");
    f.close();
    cipher::setKeyFile(f.fileName());
    EXPECT_EQ(cipher::credentialsKey(), QByteArray("ABCDEF"));
    EXPECT_EQ(cipher::lineKey(), QByteArray("VWXYZ"));
    EXPECT_EQ(cipher::passwordOffset(), 5);
    qputenv("ZAT_LINE_KEY", "QQQQQ");
    EXPECT_EQ(cipher::lineKey(), QByteArray("QQQQQ"));
    qunsetenv("ZAT_LINE_KEY");
    cipher::setKeyFile({});
}

TEST(IniFile, ReadsLikeThePrivateProfileReader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ZAT.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; comment\n[Componentes]\nPathCXNInstalation = cfg\\zat.cxn  \n"
            "[reports]\r\nFactura=\"factura.rpt\"\r\n  PATH =  informes \r\n"
            "[Componentes]\nPathCXNInstalation=second\n"
            "[Conection]\nUserName=\xe9\x81\x20x\n");
    f.close();
    EXPECT_EQ(ini::readText(path, "COMPONENTES", "pathcxninstalation"), QStringLiteral("cfg\\zat.cxn"));
    EXPECT_EQ(ini::readText(path, "Reports", "Factura"), QStringLiteral("factura.rpt"));
    EXPECT_EQ(ini::readText(path, "Reports", "Path"), QStringLiteral("informes"));
    EXPECT_EQ(ini::readText(path, "Reports", "Missing"), QString());
    EXPECT_EQ(ini::readText(path, "Nowhere", "Path"), QString());
    EXPECT_EQ(ini::readText(dir.filePath("none.ini"), "Reports", "Path"), QString());
    // Enciphered values are bytes, not UTF-8 text.
    EXPECT_EQ(ini::readBytes(path, "Conection", "UserName"), QByteArray("\xe9\x81\x20x"));
    // A fixed buffer keeps bufferSize - 1 bytes.
    EXPECT_EQ(ini::readBytes(path, "Reports", "Factura", 5), QByteArray("fact"));
    const auto section = ini::readSection(path, "reports");
    ASSERT_EQ(section.size(), 2);
    EXPECT_EQ(section[1].first, QStringLiteral("PATH"));
}
