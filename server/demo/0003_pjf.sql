-- Demo data: the companies of the house, the system users and about fifty PJF of every
-- relation type with their lists and billing terms. zat_demo.generar_pjf also serves the
-- large data sets of the benchmarks (server/tools/zat-bulk-data).
CREATE SCHEMA zat_demo;

CREATE FUNCTION zat_demo.generar_pjf(p_desde integer, p_cantidad integer) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    nombres text[] := ARRAY['Juan','María','Carlos','Ana','Jorge','Laura','Diego','Silvia','Pablo','Gabriela',
        'Ricardo','Patricia','Fernando','Claudia','Alejandro','Mónica','Sergio','Verónica','Gustavo','Andrea',
        'Héctor','Valeria','Martín','Florencia','Raúl','Carolina','Eduardo','Natalia','Oscar','Paula'];
    apellidos text[] := ARRAY['González','Rodríguez','Fernández','López','Martínez','García','Pérez','Sánchez',
        'Romero','Sosa','Álvarez','Torres','Ruiz','Ramírez','Flores','Benítez','Acosta','Medina','Herrera',
        'Suárez','Aguirre','Giménez','Gutiérrez','Pereyra','Molina','Castro','Ortiz','Silva','Núñez','Ibáñez'];
    rubros text[] := ARRAY['Agropecuaria','Frigorífico','Química','Laboratorios','Metalúrgica','Cooperativa',
        'Transportes','Petrolera','Aguas','Lácteos','Molinos','Papelera','Curtiembre','Bodegas','Aceitera'];
    sufijos text[] := ARRAY['S.A.','S.R.L.','S.A.C.I.','Hnos. S.A.','S.A.I.C.'];
    calles text[] := ARRAY['Av. Corrientes','San Martín','Belgrano','Av. Rivadavia','Mitre','Sarmiento',
        'Moreno','Av. Libertador','Urquiza','25 de Mayo','9 de Julio','Pellegrini','Alsina','Lavalle'];
    -- Relation types by position in a cycle of 20: mostly clients, then employees and suppliers.
    ciclo integer[] := ARRAY[2,2,1,2,4,2,3,1,2,4,2,6,2,1,3,2,4,5,2,1];
    v_hasta integer := p_desde + p_cantidad - 1;
BEGIN
    CREATE TEMP TABLE g ON COMMIT DROP AS
    SELECT i AS id,
           ciclo[1 + (i % 20)] AS rel,
           1 + (i * 7) % 30 AS n1,
           1 + (i * 11) % 30 AS a1,
           1 + (i * 13) % 30 AS a2,
           1 + (i * 3) % 35 AS loc,
           i % 1000 AS k
      FROM generate_series(p_desde, v_hasta) i;

    INSERT INTO pjf (id_pjf, nombre, id_perfil, fecha_alta)
    SELECT id,
           CASE WHEN rel IN (1, 3) THEN apellidos[a1] || ' ' || apellidos[a2] || ', ' || nombres[n1]
                ELSE rubros[1 + id % 15] || ' ' || apellidos[a1] || ' ' || sufijos[1 + id % 5] END,
           0, timestamp '2015-01-05' + (id % 3000) * interval '1 day'
      FROM g;
    INSERT INTO relacion (id_pjf, id_tipo_relacion, deleted) SELECT id, rel, 0 FROM g;

    -- Addresses: one of the relation's first address type; clients also a delivery address.
    INSERT INTO direccion (id_pjf, id_domicilio_orden, id_tipo_direccion, id_pais, id_provincia, id_localidad,
                           calle, altura, piso, dpto, cp, direccion_preferida, observaciones, sector,
                           oficina, destinatario, campos_obligatorios, facturas, presupuestos)
    SELECT g.id, 0, (SELECT min(t.id_tipo_direccion) FROM tipo_direccion t WHERE t.id_tipo_relacion = g.rel),
           l.id_pais, l.id_provincia, l.id_localidad, calles[1 + g.id % 14], (100 + g.id * 37 % 4900)::text,
           CASE WHEN g.id % 3 = 0 THEN (1 + g.id % 12)::text ELSE ' ' END,
           CASE WHEN g.id % 3 = 0 THEN chr(65 + g.id % 6) ELSE ' ' END,
           (1000 + g.id * 17 % 8000)::text, 1, ' ',
           CASE WHEN g.rel = 2 THEN 'Administración' ELSE ' ' END, ' ',
           CASE WHEN g.rel = 2 THEN 'Cuentas a Pagar' ELSE ' ' END,
           CASE WHEN g.rel = 2 THEN '100' ELSE '000' END,
           CASE WHEN g.rel = 2 THEN 1 ELSE 0 END, CASE WHEN g.rel = 2 THEN 1 ELSE 0 END
      FROM g JOIN localidades l ON l.id_localidad = g.loc;
    INSERT INTO direccion (id_pjf, id_domicilio_orden, id_tipo_direccion, id_pais, id_provincia, id_localidad,
                           calle, altura, piso, dpto, cp, direccion_preferida, observaciones, sector,
                           oficina, destinatario, campos_obligatorios, facturas, presupuestos)
    SELECT g.id, 1, 2, l.id_pais, l.id_provincia, l.id_localidad, 'Ruta Provincial ' || (2 + g.id % 60),
           'Km ' || (10 + g.id % 90), ' ', ' ', (2000 + g.id % 7000)::text, 0, 'Recepción de 8 a 16 hs',
           'Planta', 'Portería', 'Jefe de Planta', '001', 0, 0
      FROM g JOIN localidades l ON l.id_localidad = 1 + (g.loc + 5) % 35
     WHERE g.rel = 2 AND g.id % 2 = 0;

    INSERT INTO comunicaciones (id_pjf, id_comunicacion_orden, id_tipo_comunicacion, descripcion, comunicacion_preferida, observaciones)
    SELECT id, 0, 1, '011-4' || lpad((id::bigint * 7919 % 1000000)::text, 6, '0'), 1, ' ' FROM g
    UNION ALL
    SELECT id, 1, 4, lower(translate(apellidos[a1], 'áéíóúÁÉÍÓÚñ', 'aeiouAEIOUn')) || id || '@ejemplo.com.ar', 0, ' ' FROM g
    UNION ALL
    SELECT id, 2, 2, '15-' || lpad((id::bigint * 104729 % 100000000)::text, 8, '0'), 0, 'Horario laboral' FROM g WHERE rel IN (1, 3);

    -- Documents: persons a DNI, organisations a CUIT; clients their client number (type 9)
    -- and, every seventh, the VAT-exempt flag (type 10).
    INSERT INTO registros_pjf (id_pjf, id_registro_orden, id_tipo_registro, valor)
    SELECT id, 0, CASE WHEN rel IN (1, 3) THEN 1 ELSE 2 END,
           CASE WHEN rel IN (1, 3) THEN (20000000 + id::bigint * 7607 % 20000000)::text
                ELSE '30-' || lpad((50000000 + id::bigint * 7607 % 49999999)::text, 8, '0') || '-' || (id % 10) END
      FROM g
    UNION ALL SELECT id, 1, 9, 'C' || lpad(id::text, 6, '0') FROM g WHERE rel = 2
    UNION ALL SELECT id, 2, 10, '0' FROM g WHERE rel = 2 AND id % 7 = 0
    UNION ALL SELECT id, 1, 7, lpad(id::text, 5, '0') FROM g WHERE rel = 1;

    INSERT INTO actividades_pjf (id_pjf, id_actividad, pref)
    SELECT id, 1 + id % 12, 1 FROM g WHERE rel NOT IN (1, 3)
    UNION ALL SELECT id, 1 + (id + 5) % 12, 0 FROM g WHERE rel = 2 AND id % 3 = 0
    UNION ALL SELECT id, 10, 1 FROM g WHERE rel = 1;

    INSERT INTO estados_pjf (id_pjf, id_estado_pjf, id_tipo_estado, fecha, observaciones)
    SELECT g.id, 0, (SELECT min(t.id_estado) FROM tipos_de_estados t WHERE t.id_tipo_relacion = g.rel),
           timestamp '2020-03-02 09:00:00' + (g.id % 900) * interval '1 day', 'Alta inicial'
      FROM g WHERE EXISTS (SELECT 1 FROM tipos_de_estados t WHERE t.id_tipo_relacion = g.rel)
    UNION ALL
    SELECT id, 1, 2, timestamp '2023-06-01 10:30:00' + (id % 200) * interval '1 day', 'Deuda mayor a 90 días'
      FROM g WHERE rel = 2 AND id % 9 = 0;

    -- Employees: data, photos, family and training.
    INSERT INTO empleados (id_pjf, id_estado_civil, fecha_nacimiento, sexo, fecha_ingreso, id_tipo_departamento, id_estado)
    SELECT id, 1 + id % 5, timestamp '1965-01-01' + (id * 97 % 12000) * interval '1 day',
           CASE WHEN n1 % 2 = 0 THEN 'F' ELSE 'M' END,
           timestamp '2005-03-01' + (id * 31 % 6000) * interval '1 day', 1 + id % 8, 1
      FROM g WHERE rel = 1;
    INSERT INTO fotos_pjf (id_pjf, id_tipo_foto, path, file_name)
    SELECT id, 1, '/srv/zat/fotos/', 'empleado_' || id || '.jpg' FROM g WHERE rel = 1
    UNION ALL SELECT id, 2, '/srv/zat/fotos/', 'firma_' || id || '.gif' FROM g WHERE rel = 1 AND id % 2 = 0;
    INSERT INTO familiares (id_pjf, id_familiar_orden, id_tipo_familiar, id_pais, apellido, nombre, fecha_nacimiento, sexo, id_pjf_rel)
    SELECT id, 0, 1, 1, apellidos[a2], nombres[1 + (n1 + 1) % 30], timestamp '1968-05-10' + (id * 53 % 9000) * interval '1 day',
           CASE WHEN n1 % 2 = 0 THEN 'M' ELSE 'F' END, 0 FROM g WHERE rel = 1
    UNION ALL
    SELECT id, 1, 2, 1, apellidos[a1], nombres[1 + (n1 + 7) % 30], timestamp '1998-09-21' + (id * 29 % 4000) * interval '1 day',
           CASE WHEN id % 2 = 0 THEN 'F' ELSE 'M' END, 0 FROM g WHERE rel = 1 AND id % 2 = 1;
    INSERT INTO capacitaciones_empleado (id_pjf, id_capacitacion_empleado, id_capacitacion, fecha_actualizacion, fecha_inicio, avance, observaciones)
    SELECT id, 0, 1 + id % 9, timestamp '2022-11-30', timestamp '2022-08-01', 100, 'Aprobado' FROM g WHERE rel = 1
    UNION ALL
    SELECT id, 1, 1 + (id + 4) % 9, timestamp '2024-05-15', timestamp '2024-03-04', 40 + id % 50, 'En curso' FROM g WHERE rel = 1 AND id % 2 = 0;

    -- Billing terms and fee scales of the clients.
    INSERT INTO pjf_cond_facturacion (id_pjf, vencimiento, id_forma_de_pago, cuit, id_cond_iva, ing_bruto, id_moneda, minimo, maximo)
    SELECT g.id, (ARRAY[15, 30, 30, 45, 60])[1 + g.id % 5], 1 + g.id % 6, r.valor,
           CASE WHEN g.id % 7 = 0 THEN 3 ELSE 1 END, '901-' || lpad((g.id * 389 % 1000000)::text, 6, '0'),
           CASE WHEN g.id % 6 = 0 THEN 2 ELSE 1 END, 500.00, 250000.00
      FROM g JOIN registros_pjf r ON r.id_pjf = g.id AND r.id_registro_orden = 0
     WHERE g.rel = 2;
    INSERT INTO pjf_escalas_honorarios (id_pjf, orden, desde, hasta, porcentual)
    SELECT id, 1, 0, 100000, 10 FROM g WHERE rel = 2
    UNION ALL SELECT id, 2, 100000.01, 500000, 7.5 FROM g WHERE rel = 2;

    -- Contacts of clients, written in both directions; the client receives certificates.
    CREATE TEMP TABLE par ON COMMIT DROP AS
    SELECT c.id AS contacto, cl.id AS cliente
      FROM (SELECT id, row_number() OVER (ORDER BY id) AS n FROM g WHERE rel = 3) c
      JOIN (SELECT id, row_number() OVER (ORDER BY id) - 1 AS n, count(*) OVER () AS total FROM g WHERE rel = 2) cl
        ON cl.n = c.n % cl.total;
    INSERT INTO inter_relaciones (id_pjf1, id_pjf2, id_tipo_relacion1, id_tipo_relacion2, observaciones,
                                  comparte_correo, certificados_generales, certificados_oficiales)
    SELECT cliente, contacto, 2, -2, 'Contacto comercial', 1, 1, 0 FROM par
    UNION ALL
    SELECT contacto, cliente, -2, 2, 'Contacto comercial', 1, 0, 0 FROM par;

    -- Requests and samples of the clients.
    INSERT INTO solicitudes (id_solicitud, id_pjf, fecha, observaciones)
    SELECT id, id, timestamp '2024-01-08' + (id % 300) * interval '1 day', 'Solicitud de análisis' FROM g WHERE rel = 2;
    INSERT INTO muestras (id_solicitud, id_muestra, id_producto, id_matriz, id_destino, id_lugar, lote)
    SELECT s.id_solicitud, m, 1 + (s.id_solicitud + m) % 9, 1 + (s.id_solicitud + m) % 5, 1 + m % 4, 1 + m % 6,
           'L' || s.id_solicitud || '-' || m
      FROM solicitudes s, generate_series(1, 2) m WHERE s.id_solicitud BETWEEN p_desde AND v_hasta;
    INSERT INTO muestras_versiones (id_solicitud, id_muestra, id_version, fecha, estado)
    SELECT id_solicitud, id_muestra, 1, localtimestamp(0), 'Recibida' FROM muestras WHERE id_solicitud BETWEEN p_desde AND v_hasta
    UNION ALL
    SELECT id_solicitud, id_muestra, 2, localtimestamp(0), 'Informada' FROM muestras WHERE id_solicitud BETWEEN p_desde AND v_hasta AND id_muestra = 1;

    PERFORM setval('pjf_id_seq', (SELECT max(id_pjf) FROM pjf WHERE id_pjf <> 9999));
    DROP TABLE g;
    DROP TABLE par;
    RETURN p_cantidad;
END $$;

-- The companies of the house (22 is the first one, see the numbering settings).
INSERT INTO pjf (id_pjf, nombre, id_perfil) VALUES
 (22, 'Laboratorio Analítico del Plata S.A.', 0),
 (23, 'Servicios Ambientales del Sur S.R.L.', 0);
INSERT INTO relacion (id_pjf, id_tipo_relacion) VALUES (22, 10), (22, 5), (23, 10), (23, 5);
INSERT INTO direccion (id_pjf, id_domicilio_orden, id_tipo_direccion, id_pais, id_provincia, id_localidad,
                       calle, altura, piso, dpto, cp, direccion_preferida, observaciones, sector, oficina,
                       destinatario, campos_obligatorios)
VALUES (22, 0, 9, 1, 2, 7, 'Av. Santa Fe', '3250', '4', 'B', 'C1425BGN', 1, ' ', ' ', ' ', ' ', '000'),
       (23, 0, 9, 1, 1, 1, 'Calle 7', '1180', ' ', ' ', '1900', 1, ' ', ' ', ' ', ' ', '000');
INSERT INTO comunicaciones (id_pjf, id_comunicacion_orden, id_tipo_comunicacion, descripcion, comunicacion_preferida, observaciones)
VALUES (22, 0, 1, '011-4821-5500', 1, 'Conmutador'), (22, 1, 4, 'info@labplata.com.ar', 0, ' '),
       (23, 0, 1, '0221-427-3100', 1, ' '), (23, 1, 4, 'contacto@ambientalsur.com.ar', 0, ' ');
INSERT INTO registros_pjf (id_pjf, id_registro_orden, id_tipo_registro, valor)
VALUES (22, 0, 2, '30-70854321-6'), (23, 0, 2, '30-71234987-2');

-- System users. Their stored passwords are Argon2id strings of "admin2024" and
-- "usuario2024"; the third user has none and chooses one at the first sign-in.
INSERT INTO pjf (id_pjf, nombre, usuario, clave, id_perfil) VALUES
 (1, 'Gómez, Martín', 'admin', '$argon2id$v=19$m=65536,t=2,p=1$hKWte6d+rXqpNYrIcX5pHw$/7HALn06WXAS0ClNY31sSJaLq+n0hrv8ycqDbv3ych8', 1),
 (2, 'Fernández, Lucía', 'lfernandez', '$argon2id$v=19$m=65536,t=2,p=1$o1MIz87QbDoLd+j4Vj6xvw$jWtQ4ZT4Dd6DaTVhtX9fmy6wwugKxjxWrHTdQ5i+9qI', 2),
 (3, 'Pérez, Julián', 'jperez', '', 2);
-- PJF 9999, the master account's audit addressee, comes with the migrations.
INSERT INTO relacion (id_pjf, id_tipo_relacion) VALUES (1, 1), (2, 1), (3, 1);
INSERT INTO empleados (id_pjf, id_estado_civil, fecha_nacimiento, sexo, fecha_ingreso, id_tipo_departamento)
VALUES (1, 2, '1975-04-12', 'M', '2008-02-01', 7), (2, 1, '1988-10-03', 'F', '2016-07-18', 3),
       (3, 1, '1992-01-25', 'M', '2021-03-08', 2);
INSERT INTO comunicaciones (id_pjf, id_comunicacion_orden, id_tipo_comunicacion, descripcion, comunicacion_preferida, observaciones)
VALUES (1, 0, 6, '201', 1, ' '), (2, 0, 6, '315', 1, ' '), (3, 0, 6, '120', 1, ' ');

-- The administrator holds every profile; the ordinary user a few.
INSERT INTO perfiles_por_usuario (id_pjf, id_modulo, id_perfil, estado) VALUES
 (1, 1, 1, 1), (1, 2, 1, 1), (1, 3, 1, 1), (1, 4, 1, 1),
 (2, 1, 2, 1), (2, 2, 2, 1),
 (3, 1, 2, 1);

SELECT zat_demo.generar_pjf(100, 50);
