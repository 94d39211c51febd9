#include "../reportengine/ReportTestUtil.h"
#include "ProgramFolder.h"
#include "TestDatabase.h"

#include "core/UserSettings.h"
#include "reports/ImprimirFichaPJF.h"
#include "ui/Prompt.h"

#include <gtest/gtest.h>

using zat::test::ProgramFolder;

TEST(FichaPJF, PrintsTheRecordCardOnTheSlotPrinterOrTheDefault)
{
    auto db = zat::test::TestDatabase::create();
    ProgramFolder program(db->serverSpec(), zat::test::server().appUser, zat::test::server().appPassword);
    zat::ui::ScopedScriptedPrompts prompts;

    for (const QString& slot : {QString(), QStringLiteral("No Asignada"), QStringLiteral("ZAT PDF")}) {
        zat::SaveUserSetting(QStringLiteral("IMPRESORAS"), QStringLiteral("11"), slot);
        const int before = int(program.printed().size());
        ASSERT_TRUE(zat::ImprimirFichaPJF(22)) << prompts->texts().join('|').toStdString();
        ASSERT_EQ(int(program.printed().size()), before + 1) << slot.toStdString();
        // The PDF printer's file is named to the person.
        ASSERT_TRUE(prompts->last());
        EXPECT_EQ(prompts->last()->icon, zat::ui::PromptIcon::Information);
        EXPECT_EQ(prompts->last()->text,
                  QStringLiteral("La impresora \"ZAT PDF\" grabó el documento en:\n") + program.printed().back());
        prompts->clear();
    }
    const QString file = program.printed().back();
    EXPECT_EQ(zat::test::pdfPages(file), 1); // one copy
    const QString text = zat::test::squeezed(zat::test::pdfText(file));
    for (const char* expected :
         {"Ficha de Persona / Organización", "Nro PJF: 22", "Laboratorio Analítico del Plata S.A.", "30-70854321-6",
          "Direcciones", "Av. Santa Fe 3250 piso 4 B", "C1425BGN", "Comunicaciones",
          "011-4821-5500 Conmutador Preferida", "info@labplata.com.ar", "Página 1 de 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Calle 7"))); // another PJF's address
    EXPECT_TRUE(prompts->texts().isEmpty());
}

TEST(FichaPJF, FailuresShowTheirMessageAndPrintNothing)
{
    auto db = zat::test::TestDatabase::create();
    zat::ui::ScopedScriptedPrompts prompts;
    {
        ProgramFolder program(db->serverSpec(), zat::test::server().appUser, QStringLiteral("clave-mala"));
        EXPECT_FALSE(zat::ImprimirFichaPJF(22));
        ASSERT_TRUE(prompts->last());
        EXPECT_EQ(prompts->last()->title, QStringLiteral("Impresión de Etiquetas"));
        EXPECT_EQ(prompts->last()->icon, zat::ui::PromptIcon::Critical);
        EXPECT_TRUE(prompts->last()->text.startsWith(QLatin1String("Error Cannot log on to")));
        EXPECT_TRUE(prompts->last()->text.endsWith(QLatin1String(" en 1")));
        EXPECT_FALSE(prompts->last()->text.contains(QLatin1String("clave-mala")));
        EXPECT_TRUE(program.printed().isEmpty());
    }
    {
        ProgramFolder program(db->serverSpec(), zat::test::server().appUser, zat::test::server().appPassword);
        zat::SaveUserSetting(QStringLiteral("IMPRESORAS"), QStringLiteral("11"),
                             QStringLiteral("Impresora del Depósito"));
        EXPECT_FALSE(zat::ImprimirFichaPJF(22));
        EXPECT_EQ(prompts->last()->text,
                  QStringLiteral("Error The printer Impresora del Depósito does not exist en 1"));
        QFile::remove(program.path(QStringLiteral("reports/FichaPJF.rpt")));
        zat::SaveUserSetting(QStringLiteral("IMPRESORAS"), QStringLiteral("11"), QString());
        EXPECT_FALSE(zat::ImprimirFichaPJF(22));
        EXPECT_TRUE(prompts->last()->text.contains(QLatin1String("Cannot open the report file")))
            << prompts->last()->text.toStdString();
        EXPECT_TRUE(program.printed().isEmpty());
    }
}
