// The entry form's saves: what a new or modified PJF stores, list by list.
#include "PjfFormFixture.h"

TEST_F(PjfSaveTest, NewClientWithEveryListIsStoredAndAudited)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    f.basics(QStringLiteral("Laboratorios Ñandú SA"));
    f.choose("cmbActividad", QStringLiteral("Química"));
    f.click("cmdAddAct");
    f.contacto(QStringLiteral("E-mail"), QStringLiteral("info@nandu.com"), QStringLiteral("ventas"));
    f.contacto(QStringLiteral("Teléfono"), QStringLiteral("4555-1234"));
    f.documento(QStringLiteral("CUIT"), QStringLiteral("30712345679"));
    f.documento(QStringLiteral("DNI"), QStringLiteral("20111222"));
    f.documento(QStringLiteral("Nro. Cliente"), QStringLiteral("4410"));
    f.w<QCheckBox>("ChkDireccion_7")->setChecked(false);
    f.direccion(QStringLiteral("Fiscal"),
                {QStringLiteral("Av. Corrientes"), QStringLiteral("1234"), QStringLiteral("3"), QStringLiteral("B"),
                 QStringLiteral("1043"), QStringLiteral("frente"), QStringLiteral("Compras"), QString(),
                 QStringLiteral("Sr. Pérez")});
    f.direccion(QStringLiteral("Entrega"), {QStringLiteral("Calle 5")});
    f.billing();
    f.type("txtCUIT", QStringLiteral("30-71234567-9"));
    f.w<QLineEdit>("txtVencimiento")->clear();
    f.type("txtMaximoValor", QStringLiteral("9000.50"));
    f.click("cmdAddEscala");
    f.click("cmdAddEscala");
    auto* escala = f.frm->correo()->grdEscala()->gridModel();
    escala->setText(0, 2, QStringLiteral("1000"));
    escala->setText(0, 3, QStringLiteral("5"));
    escala->setText(1, 1, QStringLiteral("1000.01"));
    escala->setText(1, 2, QStringLiteral("5000"));
    escala->setText(1, 3, QStringLiteral("2.5"));
    // Invoices to the fiscal address, quotations to the delivery one.
    auto* propias = f.frm->correo()->grdDireccionesPropias()->gridModel();
    ASSERT_EQ(propias->rows(), 2);
    EXPECT_EQ(propias->text(0, 5),
              QStringLiteral("Av. Corrientes 1234-B(%1)").arg(f.w<QComboBox>("cmbLocalidad")->currentText()));
    propias->setText(0, 6, QStringLiteral("1"));
    propias->setText(1, 7, QStringLiteral("1"));

    p->queueAnswer(PromptAnswer::No); // no other entry
    f.click("cmdGrabar");
    ASSERT_EQ(f.frm->result(), QDialog::Accepted) << p->texts().join(" / ").toStdString();
    const int id = f.frm->savedId();
    ASSERT_GT(id, 0);
    const QString ask = QString::fromUtf8("PJF Nº: %1: Laboratorios Ñandú SA\r\rIngresado correctamente al sistema.\r\r"
                                          "Desea realizar otra alta de Cliente ?")
                            .arg(id);
    EXPECT_EQ(p->texts(), QStringList{ask});

    const QString where = QStringLiteral(" WHERE id_pjf = %1").arg(id);
    EXPECT_EQ(scalar("SELECT nombre FROM pjf" + where).toString(), QString::fromUtf8("Laboratorios Ñandú SA"));
    EXPECT_EQ(rows("SELECT id_tipo_relacion FROM relacion" + where), QStringList{"2"});
    EXPECT_EQ(rows("SELECT id_actividad, pref FROM actividades_pjf" + where + " ORDER BY pref DESC"),
              (QStringList{"10|1", "6|0"}));
    EXPECT_EQ(
        rows("SELECT id_comunicacion_orden, id_tipo_comunicacion, descripcion, comunicacion_preferida, observaciones "
             "FROM comunicaciones"
             + where + " ORDER BY 1"),
        (QStringList{"0|4|info@nandu.com|1|ventas", "1|1|4555-1234|0| "}));
    EXPECT_EQ(rows("SELECT id_registro_orden, id_tipo_registro, valor FROM registros_pjf" + where + " ORDER BY 1"),
              (QStringList{"0|2|30712345679", "2|1|20111222", "3|9|4410"}));
    EXPECT_EQ(rows("SELECT id_domicilio_orden, id_tipo_direccion, calle, altura, piso, dpto, cp, direccion_preferida, "
                   "observaciones, "
                   "sector, oficina, destinatario, campos_obligatorios, facturas, presupuestos FROM direccion"
                   + where + " ORDER BY 1"),
              (QStringList{QString::fromUtf8("0|1|Av. Corrientes|1234|3|B|1043|1|frente|Compras| |Sr. Pérez|101|1|0"),
                           "1|2|Calle 5| | | | |0| | | | |101|0|1"}));
    EXPECT_EQ(rows("SELECT vencimiento, id_forma_de_pago, cuit, id_cond_iva, id_moneda, minimo::text, maximo::text "
                   "FROM pjf_cond_facturacion"
                   + where),
              QStringList{"30|1|30-71234567-9|1|1|0.00|9000.50"});
    EXPECT_EQ(rows("SELECT orden, desde::text, hasta::text, porcentual::text FROM pjf_escalas_honorarios" + where
                   + " ORDER BY 1"),
              (QStringList{"1|0.00|1000.00|5.000", "2|1000.01|5000.00|2.500"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT id_tipo_de_mensaje, id_tipo_de_importancia, body, a_pjf FROM mensajes WHERE "
                                  "subject = 'Alta de PJF%1'")
                       .arg(id)),
              QStringList{"2|1| |1"});
}

TEST_F(PjfSaveTest, ModificationReplacesListsAndKeepsTheDetailSections)
{
    // A demo client with communications, states and inter-relations.
    const int id = scalar("SELECT r.id_pjf FROM relacion r WHERE r.id_tipo_relacion = 2 "
                          "AND (SELECT count(*) FROM comunicaciones c WHERE c.id_pjf = r.id_pjf) >= 2 "
                          "AND EXISTS (SELECT 1 FROM estados_pjf s WHERE s.id_pjf = r.id_pjf) "
                          "AND EXISTS (SELECT 1 FROM inter_relaciones i WHERE i.id_pjf1 = r.id_pjf) ORDER BY 1 LIMIT 1")
                       .toInt();
    ASSERT_GT(id, 0) << "demo data";
    const QString where = QStringLiteral(" WHERE id_pjf = %1").arg(id);
    const QStringList estados =
        rows("SELECT id_tipo_estado, fecha, observaciones FROM estados_pjf" + where + " ORDER BY 2, 1");
    const QStringList inter =
        rows(QStringLiteral("SELECT id_pjf1, id_pjf2, id_tipo_relacion1, id_tipo_relacion2, comparte_correo "
                            "FROM inter_relaciones WHERE %1 IN (id_pjf1, id_pjf2) ORDER BY 1, 2, 3")
                 .arg(id));
    const QStringList familiares = rows("SELECT * FROM familiares" + where + " ORDER BY 2");
    const int contactos = count("comunicaciones" + where);

    handOver(id);
    const QString nombre = scalar("SELECT nombre FROM pjf" + where).toString();

    ScopedScriptedPrompts p;
    FormDriver f(1, 8, id, nombre);
    EXPECT_EQ(f.frm->windowTitle(),
              QString::fromUtf8("Modificación de Persona Jurídica Física - Cliente: ") + nombre.trimmed());
    auto* grd = f.grid("grdContactos");
    ASSERT_EQ(grd->dataRowCount(), contactos);
    // Drop the first communication, add one, rename the PJF.
    grd->selectRow(1);
    const bool firstWasPreferred = f.frm->isPreferred(grd, 1);
    f.click("cmdRemCont");
    if (firstWasPreferred)
        f.rightClick("grdContactos", 1);
    f.contacto(QStringLiteral("Celular"), QStringLiteral("15-5555-0000"));
    f.w<QLineEdit>("txtId_1")->clear();
    f.type("txtId_1", QStringLiteral("Cliente Renombrado"));
    f.billing();
    // The demo client's stored scales pass the check as they are.
    auto* escala = f.frm->correo()->grdEscala()->gridModel();
    ASSERT_EQ(escala->rows(), 2) << "demo scales";
    QString scales;
    EXPECT_TRUE(f.frm->correo()->checkEscalas(scales)) << scales.toStdString();
    f.click("cmdGrabar");
    ASSERT_EQ(f.frm->result(), QDialog::Accepted) << p->texts().join(" / ").toStdString();
    EXPECT_TRUE(p->texts().isEmpty()) << p->texts().join(" / ").toStdString();

    EXPECT_EQ(scalar("SELECT nombre FROM pjf" + where).toString(), QStringLiteral("Cliente Renombrado"));
    const QStringList stored =
        rows("SELECT id_comunicacion_orden, descripcion, comunicacion_preferida FROM comunicaciones" + where
             + " ORDER BY 1");
    ASSERT_EQ(stored.size(), contactos);
    EXPECT_EQ(stored.last(), QStringLiteral("%1|15-5555-0000|0").arg(contactos - 1));
    EXPECT_EQ(count("comunicaciones" + where + " AND comunicacion_preferida = 1"), 1);
    // The lists without a panel on this form come back as they were.
    EXPECT_EQ(rows("SELECT id_tipo_estado, fecha, observaciones FROM estados_pjf" + where + " ORDER BY 2, 1"), estados);
    EXPECT_EQ(rows(QStringLiteral("SELECT id_pjf1, id_pjf2, id_tipo_relacion1, id_tipo_relacion2, comparte_correo "
                                  "FROM inter_relaciones WHERE %1 IN (id_pjf1, id_pjf2) ORDER BY 1, 2, 3")
                       .arg(id)),
              inter);
    EXPECT_EQ(rows("SELECT * FROM familiares" + where + " ORDER BY 2"), familiares);
    EXPECT_EQ(count("pjf_cond_facturacion" + where), 1);
    EXPECT_EQ(count("pjf_escalas_honorarios" + where), escala->rows());
    EXPECT_EQ(count("pjf_escalas_honorarios" + where + " AND orden = 2 AND desde = 100000.01"), 1);
    EXPECT_EQ(count(QStringLiteral("mensajes WHERE subject = 'Modificacion de PJF%1'").arg(id)), 1);
}

TEST_F(PjfSaveTest, PreferredRowsFollowTheGridRules)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 0);
    auto* grd = f.grid("grdContactos");
    for (const char* v : {"1", "2", "3", "4"})
        f.contacto(QStringLiteral("Teléfono"), QLatin1String(v));
    ASSERT_EQ(grd->dataRowCount(), 4);
    EXPECT_TRUE(f.frm->isPreferred(grd, 1));
    for (int r = 2; r <= 4; ++r)
        EXPECT_FALSE(f.frm->isPreferred(grd, r));

    // Right click moves the preference; a modified row keeps its own.
    f.rightClick("grdContactos", 3);
    EXPECT_FALSE(f.frm->isPreferred(grd, 1));
    EXPECT_TRUE(f.frm->isPreferred(grd, 3));
    f.doubleClick("grdContactos", 3);
    EXPECT_FALSE(f.w<QPushButton>("cmdRemCont")->isEnabled());
    f.w<QLineEdit>("txtContactos_0")->clear();
    f.type("txtContactos_0", QStringLiteral("33"));
    f.enter("txtContactos_0");
    EXPECT_EQ(grd->cellText(3, 1), QStringLiteral("33"));
    EXPECT_TRUE(f.frm->isPreferred(grd, 3));
    EXPECT_TRUE(f.w<QPushButton>("cmdRemCont")->isEnabled());

    // Removing the preferred row of four: the second-to-last of the three left takes it.
    grd->selectRow(3);
    f.click("cmdRemCont");
    ASSERT_EQ(grd->dataRowCount(), 3);
    EXPECT_EQ((QStringList{grd->cellText(1, 1), grd->cellText(2, 1), grd->cellText(3, 1)}),
              (QStringList{"1", "2", "4"}));
    EXPECT_FALSE(f.frm->isPreferred(grd, 1));
    EXPECT_TRUE(f.frm->isPreferred(grd, 2));
    EXPECT_FALSE(f.frm->isPreferred(grd, 3));

    // From three, two are left and none is preferred: the save asks for one.
    grd->selectRow(2);
    f.click("cmdRemCont");
    ASSERT_EQ(grd->dataRowCount(), 2);
    EXPECT_FALSE(f.frm->isPreferred(grd, 1) || f.frm->isPreferred(grd, 2));
    f.basics(QStringLiteral("Sin preferido"));
    p->clear();
    f.click("cmdGrabar");
    EXPECT_EQ(p->texts(), (QStringList{"Debe definir un contacto preferido",
                                       "Complete los datos obligatorios que faltan cargarse"}));

    // Addresses: the first is preferred, later ones are not; a modified row among several is not.
    f.direccion(QStringLiteral("Fiscal"), {QStringLiteral("Uno")});
    f.direccion(QStringLiteral("Entrega"), {QStringLiteral("Dos")});
    auto* dir = f.grid("grdDireccion");
    ASSERT_EQ(dir->dataRowCount(), 2);
    EXPECT_TRUE(f.frm->isPreferred(dir, 1));
    EXPECT_FALSE(f.frm->isPreferred(dir, 2));
    EXPECT_EQ(dir->cellText(1, 13), QStringLiteral("111"));
    f.doubleClick("grdDireccion", 1);
    f.enter("txtDireccion_8");
    EXPECT_FALSE(f.frm->isPreferred(dir, 1));
    EXPECT_EQ(f.frm->correo()->grdDireccionesPropias()->dataRowCount(), 2);
    dir->selectRow(1);
    f.click("cmdRemDir");
    EXPECT_EQ(dir->dataRowCount(), 1);
    EXPECT_FALSE(f.frm->isPreferred(dir, 1));
    ASSERT_EQ(f.frm->correo()->grdDireccionesPropias()->dataRowCount(), 1);
    EXPECT_EQ(f.frm->correo()->grdDireccionesPropias()->cellText(1, 4), QStringLiteral("Entrega"));
}

TEST_F(PjfSaveTest, EmployeeModificationKeepsEmployeeDataPhotosFamilyAndTraining)
{
    const int id =
        scalar("SELECT e.id_pjf FROM empleados e JOIN relacion r ON r.id_pjf = e.id_pjf AND r.id_tipo_relacion = 1 "
               "WHERE e.id_estado_civil IS NOT NULL "
               "AND EXISTS (SELECT 1 FROM fotos_pjf f WHERE f.id_pjf = e.id_pjf) "
               "AND EXISTS (SELECT 1 FROM familiares f WHERE f.id_pjf = e.id_pjf) "
               "AND EXISTS (SELECT 1 FROM capacitaciones_empleado c WHERE c.id_pjf = e.id_pjf) ORDER BY 1 LIMIT 1")
            .toInt();
    ASSERT_GT(id, 0) << "demo data";
    const QString where = QStringLiteral(" WHERE id_pjf = %1").arg(id);
    const QStringList queries{
        "SELECT id_estado_civil, fecha_nacimiento, sexo, fecha_ingreso, id_tipo_departamento FROM empleados" + where,
        "SELECT id_tipo_foto, path, file_name FROM fotos_pjf" + where + " ORDER BY 1",
        "SELECT id_familiar_orden, id_tipo_familiar, id_pais, apellido, nombre, fecha_nacimiento, sexo FROM familiares"
            + where + " ORDER BY 1",
        "SELECT id_capacitacion, fecha_actualizacion, fecha_inicio, avance, observaciones FROM capacitaciones_empleado"
            + where + " ORDER BY 1, 2",
    };
    QList<QStringList> before;
    for (const QString& q : queries)
        before << rows(q);

    QString error;
    std::vector<EmpleadoPjf> emp;
    std::vector<FotoPjf> fotos;
    std::vector<FamiliarPjf> fam;
    std::vector<CapacitacionPjf> cap;
    std::vector<ContactoPjf> com;
    ASSERT_TRUE(DB_GetEmpleadosPJF(id, emp, error)) << error.toStdString();
    ASSERT_TRUE(DB_GetFotosPJF(id, fotos, error)) << error.toStdString();
    ASSERT_TRUE(DB_GetFamiliaresPJF(id, fam, error)) << error.toStdString();
    ASSERT_TRUE(DB_GetCapacitacionPJF(id, cap, error)) << error.toStdString();
    DB_GetContactosPJF(id, com, error);
    SetEmpleadosPJF(emp);
    SetFotosPJF(fotos);
    SetFamiliaresPJF(fam);
    SetCapacitacionPJF(cap);
    SetContactosPJF(com);

    ScopedScriptedPrompts p;
    FormDriver f(1, 9, id, scalar("SELECT nombre FROM pjf" + where).toString(), 1, QStringLiteral("Empleado"));
    if (f.grid("grdContactos")->dataRowCount() == 0)
        f.contacto(QStringLiteral("Celular"), QStringLiteral("15-9"));
    f.click("cmdGrabar");
    ASSERT_EQ(f.frm->result(), QDialog::Accepted) << p->texts().join(" / ").toStdString();
    for (int i = 0; i < queries.size(); ++i)
        EXPECT_EQ(rows(queries[i]), before[i]) << queries[i].toStdString();
    // An employee without billing terms gets no row of defaults from an untouched save.
    EXPECT_EQ(count("pjf_cond_facturacion" + where), 0);
}

TEST_F(PjfSaveTest, NewEmployeeWithEverySectionIsStoredAndOfferedAsASeller)
{
    QTemporaryDir dir;
    const QString foto = writePicture(dir, QStringLiteral("carnet.jpg"));
    const QString cliente = scalar("SELECT nombre FROM pjf WHERE id_pjf = 101").toString();
    ScopedScriptedPrompts p;
    FormDriver f(0, 2, 0, {}, 1, QStringLiteral("Empleado"));
    for (const char* key : {"secEBar_Empleado", "secEBar_Familiares", "secEBar_EstadoPjf", "secEBar_Capacitacion",
                            "secEBar_InterRelacion"})
        EXPECT_TRUE(f.frm->explorerBar()->section(QLatin1String(key))->shown()) << key;
    f.type("txtId_1", QStringLiteral("Vendedora Nueva"));
    f.contacto(QStringLiteral("Celular"), QStringLiteral("15-7"));

    // Employee data: a seller's department, a sex, a photo (a second of the same type and a
    // missing file are refused).
    auto* dep = f.w<QComboBox>("cmbDepartamento");
    dep->setCurrentIndex(dep->findData(3));
    ASSERT_GE(dep->currentIndex(), 0);
    f.w<QComboBox>("cmbSexoEmp")->setCurrentIndex(1);
    f.choose("cmbTipoFoto", QStringLiteral("Foto Carnet"));
    p->queueFile(foto);
    f.click("cmdAddEmp");
    ASSERT_EQ(f.w<QListWidget>("lstFotos")->count(), 1) << p->texts().join(" / ").toStdString();
    EXPECT_FALSE(f.w<QLabel>("imgFoto")->pixmap().isNull());
    EXPECT_EQ(f.w<QLabel>("stFoto")->text(), foto);
    p->queueFile(foto);
    f.click("cmdAddEmp");
    EXPECT_EQ(p->last()->text, QStringLiteral("Tipo de foto repetida!"));
    f.choose("cmbTipoFoto", QStringLiteral("Firma"));
    p->queueFile(dir.filePath(QStringLiteral("no-esta.jpg")));
    f.click("cmdAddEmp");
    EXPECT_EQ(p->last()->text,
              QStringLiteral("Archivo no encontrado!\n\n") + dir.filePath(QStringLiteral("no-esta.jpg")));
    EXPECT_EQ(f.w<QListWidget>("lstFotos")->count(), 1);

    // A family member through Enter, a state, a training row and an inter-relation chosen in
    // the quick search.
    f.w<QComboBox>("cmbSexoFam")->setCurrentIndex(0);
    f.type("txtFam_0", QString::fromUtf8("Gómez"));
    f.enter("txtFam_0");
    f.type("txtFam_1", QStringLiteral("Ana"));
    f.enter("txtFam_1");
    f.w<QDateEdit>("dtFechaNacFam")->setDate(QDate(2010, 5, 4));
    f.enter("dtFechaNacFam");
    ASSERT_EQ(f.grid("grdFam")->dataRowCount(), 1);
    f.type("txtEst_0", QStringLiteral("ingreso"));
    f.click("cmdAddEst");
    ASSERT_EQ(f.grid("grdEstado")->dataRowCount(), 1);
    f.w<QDateEdit>("dtCapInicio")->setDate(QDate(2024, 3, 1));
    f.type("txtCap_0", QStringLiteral("40"));
    f.click("cmdAddCap");
    ASSERT_EQ(f.grid("grdCap")->dataRowCount(), 1);
    f.choose("cmbInter", QStringLiteral("Es casa matriz de"));
    EXPECT_EQ(f.w<QLineEdit>("txtInter_1")->text(), QStringLiteral("Sucursal - Es sucursal de"));
    answerQuickSearch(*p, QStringLiteral("Cliente"), cliente.mid(2, 6).toLower());
    f.click("cmdSearchInter");
    EXPECT_EQ(f.w<QLineEdit>("txtInter_0")->text(), cliente);
    f.w<QCheckBox>("chkComparteCorreo")->setChecked(true);
    f.click("cmdAddInter");
    ASSERT_EQ(f.grid("grdInter")->dataRowCount(), 1) << p->texts().join(" / ").toStdString();

    p->queueAnswer(PromptAnswer::Yes); // another entry
    f.click("cmdGrabar");
    const int id = f.frm->savedId();
    ASSERT_GT(id, 0) << p->texts().join(" / ").toStdString();
    const QString where = QStringLiteral(" WHERE id_pjf = %1").arg(id);
    EXPECT_EQ(rows("SELECT id_tipo_departamento, sexo FROM empleados" + where), QStringList{"3|F"});
    EXPECT_EQ(rows("SELECT id_tipo_foto, path, file_name FROM fotos_pjf" + where),
              QStringList{QStringLiteral("1|%1/|carnet.jpg").arg(dir.path())});
    EXPECT_EQ(rows("SELECT apellido, nombre, to_char(fecha_nacimiento, 'DD/MM/YYYY'), sexo FROM familiares" + where),
              QStringList{QString::fromUtf8("Gómez|Ana|04/05/2010|M")});
    EXPECT_EQ(rows("SELECT observaciones FROM estados_pjf" + where), QStringList{"ingreso"});
    EXPECT_EQ(rows("SELECT avance, to_char(fecha_inicio, 'DD/MM/YYYY') FROM capacitaciones_empleado" + where),
              QStringList{"40|01/03/2024"});
    EXPECT_EQ(
        rows(QStringLiteral(
                 "SELECT id_pjf1, id_pjf2, id_tipo_relacion1, id_tipo_relacion2, comparte_correo FROM inter_relaciones "
                 "WHERE %1 IN (id_pjf1, id_pjf2) ORDER BY 1")
                 .arg(id)),
        (QStringList{QStringLiteral("101|%1|-1|1|1").arg(id), QStringLiteral("%1|101|1|-1|1").arg(id)}));
    // The voucher window's seller list offers her.
    std::vector<PjfFastRow> vendedores;
    QString error;
    ASSERT_TRUE(DB_GetVendedores(vendedores, error)) << error.toStdString();
    EXPECT_TRUE(std::any_of(vendedores.begin(), vendedores.end(), [&](const PjfFastRow& v) {
        return v.idPjf == id && v.nombre == QLatin1String("Vendedora Nueva");
    }));
    // The other PJF reads the inverse relation.
    std::vector<InterRelacionPjf> inversas;
    ASSERT_TRUE(DB_GetInterRelacionesPJF(101, inversas, error)) << error.toStdString();
    EXPECT_TRUE(std::any_of(inversas.begin(), inversas.end(), [&](const InterRelacionPjf& r) {
        return r.id_pjf2 == id && r.id_rel1 == -1 && r.id_rel2 == 1;
    }));

    // The window starts over; an employee saved with no state gets the first type's, now.
    EXPECT_EQ(f.grid("grdEstado")->dataRowCount(), 0);
    EXPECT_EQ(f.grid("grdInter")->dataRowCount(), 0);
    EXPECT_EQ(f.w<QListWidget>("lstFotos")->count(), 0);
    f.type("txtId_1", QStringLiteral("Sin Estados"));
    f.contacto(QStringLiteral("Celular"), QStringLiteral("15-8"));
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    p->queueAnswer(PromptAnswer::No);
    f.click("cmdGrabar");
    const int second = f.frm->savedId();
    ASSERT_GT(second, id);
    const QStringList estados =
        rows(QStringLiteral("SELECT e.id_tipo_estado, to_char(e.fecha, 'YYYY-MM-DD HH24:MI') FROM estados_pjf e "
                            "WHERE e.id_pjf = %1")
                 .arg(second));
    ASSERT_EQ(estados.size(), 1);
    std::vector<TipoItem> tipos;
    ASSERT_TRUE(DB_GetTiposestadoPJF(QStringLiteral("1"), tipos, error)) << error.toStdString();
    ASSERT_FALSE(tipos.empty());
    const QString firstType = QString::number(tipos.front().id);
    EXPECT_TRUE(estados[0].startsWith(firstType + "|" + before.left(13))) << estados[0].toStdString();
    EXPECT_EQ(count(QStringLiteral("empleados WHERE id_pjf = %1").arg(second)), 1);
}

TEST_F(PjfSaveTest, TrainingRowsThatCannotBeStoredBlockTheSaveAndAreShown)
{
    ScopedScriptedPrompts p;
    FormDriver f(0, 2, 0, {}, 1, QStringLiteral("Empleado"));
    f.type("txtId_1", QStringLiteral("Con Cursos"));
    f.contacto(QStringLiteral("Celular"), QStringLiteral("15-3"));
    const struct {
        const char* avance;
        QDate actualizacion, inicio;
        bool ok;
        const char* focus;
    } cases[] = {
        {"2.5", QDate(2024, 5, 1), QDate(2024, 1, 1), false, "txtCap_0"}, // the column holds whole numbers
        {"diez", QDate(2024, 5, 1), QDate(2024, 1, 1), false, "txtCap_0"},
        {"10", QDate(2023, 12, 31), QDate(2024, 1, 1), false, "dtCapAct"},
        {"-3", QDate(2024, 1, 1), QDate(2024, 1, 1), true, nullptr}, // equal dates pass
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.avance);
        f.w<QDateEdit>("dtCapAct")->setDate(c.actualizacion);
        f.w<QDateEdit>("dtCapInicio")->setDate(c.inicio);
        f.type("txtCap_0", QLatin1String(c.avance));
        // A good row before the one checked.
        f.click("cmdAddCap");
        PjfDocument& doc = f.frm->document();
        ASSERT_EQ(doc.capacitaciones.size(), 1u);
        const auto missing = doc.validate();
        EXPECT_EQ(missing.has_value(), !c.ok);
        if (!c.ok) {
            p->clear();
            f.click("cmdGrabar");
            EXPECT_EQ(p->texts(), QStringList{"Complete los datos obligatorios que faltan cargarse"});
            EXPECT_TRUE(f.frm->isVisible());
            EXPECT_TRUE(f.frm->explorerBar()->section("secEBar_Capacitacion")->expanded());
            EXPECT_EQ(f.grid("grdCap")->selectedRow(), 1);
            EXPECT_EQ(QApplication::focusWidget(), f.w(c.focus));
            EXPECT_EQ(f.w<QLineEdit>("txtCap_0")->text(), QLatin1String(c.avance));
        }
        f.grid("grdCap")->selectRow(1);
        f.click("cmdRemCap");
    }
    EXPECT_EQ(count("pjf WHERE nombre = 'Con Cursos'"), 0);
}

TEST_F(PjfSaveTest, FamilyMembersAreRewrittenWhenSelectedAndPhotosSplitOnLoad)
{
    QTemporaryDir dir;
    const QString foto = writePicture(dir, QStringLiteral("a b.jpg"));
    ScopedScriptedPrompts p;
    FormDriver f(0, 2, 0, {}, 1, QStringLiteral("Empleado"));
    f.type("txtId_1", QStringLiteral("Familia"));
    f.contacto(QStringLiteral("Celular"), QStringLiteral("15-1"));
    f.choose("cmbTipoFoto", QStringLiteral("Firma"));
    p->queueFile(foto);
    f.click("cmdAddEmp");
    for (const char* apellido : {"Uno", "Dos"}) {
        f.type("txtFam_0", QLatin1String(apellido));
        f.click("cmdAddFam");
    }
    ASSERT_EQ(f.grid("grdFam")->dataRowCount(), 2);
    // Clicking a member and pressing Enter in the birth date rewrites it.
    f.grid("grdFam")->selectRow(1);
    EXPECT_EQ(f.w<QLineEdit>("txtFam_0")->text(), QStringLiteral("Uno"));
    f.w<QLineEdit>("txtFam_0")->clear();
    f.type("txtFam_0", QStringLiteral("Primero"));
    f.w<QComboBox>("cmbSexoFam")->setCurrentIndex(1);
    f.enter("dtFechaNacFam");
    ASSERT_EQ(f.grid("grdFam")->dataRowCount(), 2);
    EXPECT_EQ(f.grid("grdFam")->cellText(1, 2), QStringLiteral("Primero"));
    EXPECT_EQ(f.grid("grdFam")->cellText(1, 5), f.w<QComboBox>("cmbSexoFam")->itemText(1));
    p->queueAnswer(PromptAnswer::No);
    f.click("cmdGrabar");
    const int id = f.frm->savedId();
    ASSERT_GT(id, 0) << p->texts().join(" / ").toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT id_familiar_orden, apellido, sexo FROM familiares WHERE id_pjf = %1 ORDER BY 1")
                 .arg(id)),
        (QStringList{"0|Primero|F", "1|Dos|M"}));

    // Opened again, the photo shows and an untouched save keeps folder and file name apart.
    handOver(id);
    FormDriver g(1, 2, id, QStringLiteral("Familia"), 1, QStringLiteral("Empleado"));
    ASSERT_EQ(g.w<QListWidget>("lstFotos")->count(), 1);
    EXPECT_EQ(g.w<QListWidget>("lstFotos")->item(0)->text(), foto);
    EXPECT_FALSE(g.w<QLabel>("imgFoto")->pixmap().isNull());
    EXPECT_EQ(g.grid("grdFam")->cellText(1, 5), g.w<QComboBox>("cmbSexoFam")->itemText(1));
    // A photo file gone since shows no picture rather than the previous one.
    ASSERT_TRUE(QFile::remove(foto));
    g.w<QListWidget>("lstFotos")->setCurrentRow(-1);
    g.w<QListWidget>("lstFotos")->setCurrentRow(0);
    EXPECT_TRUE(g.w<QLabel>("imgFoto")->pixmap().isNull());
    g.click("cmdGrabar");
    ASSERT_EQ(g.frm->result(), QDialog::Accepted) << p->texts().join(" / ").toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT path, file_name FROM fotos_pjf WHERE id_pjf = %1").arg(id)),
              QStringList{dir.path() + "/|a b.jpg"});
}
