-- PKG_MUESTRAS: the few readers of the sample workflow that the client uses.
-- The one definition of each function of the schema, applied by zat-migrate after the
-- versioned migrations on every run. A change of a function is made here; a new or dropped
-- signature needs its DROP in a versioned migration (see server/README.md).

CREATE OR REPLACE FUNCTION pkg_muestras.traer_productos(in_filtro varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('productos', 'id_producto', 'nombre', in_filtro) $$;

CREATE OR REPLACE FUNCTION pkg_muestras.traer_matriz(in_filtro varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('matrices', 'id_matriz', 'nombre', in_filtro) $$;

CREATE OR REPLACE FUNCTION pkg_muestras.traer_destino(in_filtro varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('destinos', 'id_destino', 'nombre', in_filtro) $$;

-- Storage places of one kind of place.
CREATE OR REPLACE FUNCTION pkg_muestras.traer_lugar_almacenamiento(in_filtro varchar, in_tipo varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('lugares_almacenamiento', 'id_lugar', 'nombre', in_filtro, 'id_tipo_lugar', in_tipo) $$;

-- Request, sample and version ids of a PJF, each with three name/value pairs.
CREATE OR REPLACE FUNCTION pkg_muestras.traer_datos_id_x_pjf(in_id_pjf varchar)
RETURNS TABLE (p_id_sol integer, p_id_muestra integer, p_id_version integer,
               p_nom_1 varchar, p_dato_1 varchar, p_nom_2 varchar, p_dato_2 varchar,
               p_nom_3 varchar, p_dato_3 varchar, err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN QUERY
    SELECT s.id_solicitud, m.id_muestra, v.id_version,
           'Producto'::varchar, pr.nombre, 'Matriz'::varchar, ma.nombre,
           'Estado'::varchar, v.estado, 1, NULL::varchar
      FROM solicitudes s
      JOIN muestras m ON m.id_solicitud = s.id_solicitud
      JOIN muestras_versiones v ON v.id_solicitud = m.id_solicitud AND v.id_muestra = m.id_muestra
      LEFT JOIN productos pr ON pr.id_producto = m.id_producto
      LEFT JOIN matrices ma ON ma.id_matriz = m.id_matriz
     WHERE s.id_pjf = pkg_util.to_id(in_id_pjf)
     ORDER BY s.id_solicitud, m.id_muestra, v.id_version;
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;
