-- The PJF browser's list kept as a table. The view computed five ordered subqueries per PJF
-- on every read; the rows now live in pjf_lista, refreshed per PJF by the writes that change
-- them, and vw_pjf (the name the client reads) is a plain select of it. A write to a PJF's
-- own tables notes the PJF; its rows are refreshed once, when the transaction commits (a save
-- writes a hundred rows of one PJF). A change of a code table refreshes at once.
-- pjf_lista_ref keeps the computed definition: it rebuilds the list and the tests hold the
-- two equal.

-- The computed definition keeps its text under the new name.
ALTER VIEW vw_pjf RENAME TO pjf_lista_ref;

-- Same columns, types and order as the view.
CREATE TABLE pjf_lista AS SELECT * FROM pjf_lista_ref WITH NO DATA;
CREATE INDEX pjf_lista_pjf ON pjf_lista (nro_cliente, id_tipo_relacion);
-- The browser's "contains" search of a name ('%fragment%', on the text it shows) reads this
-- index instead of every row, where the server has pg_trgm.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'pg_trgm') THEN
        CREATE INDEX pjf_lista_nombre_trgm ON pjf_lista USING gin (upper(CAST(nombre_cliente AS text)) gin_trgm_ops);
    END IF;
END $$;
INSERT INTO pjf_lista SELECT * FROM pjf_lista_ref;

CREATE VIEW vw_pjf AS SELECT * FROM pjf_lista;

-- Replaces the rows of the given PJF with what the definition computes now. Rows of one PJF
-- are serialised on its pjf row, so two saves of the same PJF never both insert its rows;
-- each statement here sees what the other one committed. Runs as the owner: a client role
-- with no rights on pjf_lista still keeps it current.
CREATE FUNCTION zat_pjf_lista_refrescar(p_ids integer[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
    IF p_ids IS NULL OR cardinality(p_ids) = 0 THEN
        RETURN;
    END IF;
    -- Waits for a rename of a code table being committed (it holds SHARE ROW EXCLUSIVE).
    LOCK TABLE public.pjf_lista IN ROW EXCLUSIVE MODE;
    PERFORM 1 FROM public.pjf WHERE id_pjf = ANY (p_ids) ORDER BY id_pjf FOR NO KEY UPDATE;
    DELETE FROM public.pjf_lista WHERE nro_cliente = ANY (p_ids);
    INSERT INTO public.pjf_lista SELECT * FROM public.pjf_lista_ref WHERE nro_cliente = ANY (p_ids);
END $$;

-- The whole list again (after a TRUNCATE, or by hand).
CREATE FUNCTION zat_pjf_lista_reconstruir() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
    LOCK TABLE public.pjf_lista IN EXCLUSIVE MODE;
    DELETE FROM public.pjf_lista;
    INSERT INTO public.pjf_lista SELECT * FROM public.pjf_lista_ref;
END $$;

-- Deferred to the commit: refreshes every noted PJF at the first firing; a later firing finds
-- its row gone. Fires once per PJF noted, not once per row written.
CREATE FUNCTION zat_pjf_lista_al_confirmar() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    v_ids integer[];
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_temp.zat_pjf_lista_pendiente WHERE id_pjf = NEW.id_pjf) THEN
        RETURN NULL;
    END IF;
    WITH d AS (DELETE FROM pg_temp.zat_pjf_lista_pendiente RETURNING id_pjf)
    SELECT array_agg(id_pjf) INTO v_ids FROM d;
    PERFORM zat_pjf_lista_refrescar(v_ids);
    RETURN NULL;
END $$;

-- PJF whose rows wait for the end of the transaction, in a temporary table of the schema's
-- owner: the client's role can neither read nor empty it.
CREATE FUNCTION zat_pjf_lista_anotar(p_ids integer[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    v_table regclass := to_regclass('pg_temp.zat_pjf_lista_pendiente');
BEGIN
    IF v_table IS NULL THEN
        CREATE TEMP TABLE zat_pjf_lista_pendiente (id_pjf integer PRIMARY KEY);
        CREATE CONSTRAINT TRIGGER zat_pjf_lista_fin AFTER INSERT ON pg_temp.zat_pjf_lista_pendiente
            DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION public.zat_pjf_lista_al_confirmar();
    ELSIF (SELECT relowner FROM pg_class WHERE oid = v_table) <> current_user::regrole THEN
        RAISE EXCEPTION 'zat_pjf_lista_pendiente no pertenece al dueño del esquema' USING ERRCODE = '42501';
    END IF;
    INSERT INTO pg_temp.zat_pjf_lista_pendiente SELECT unnest(p_ids) ON CONFLICT DO NOTHING;
END $$;

-- Statement trigger of every table the list reads. Arguments: the key column of this table,
-- and for a code table the table and column of the PJF rows that name that key. The changed
-- keys come from the statement's transition tables (old_rows / new_rows).
CREATE FUNCTION zat_pjf_lista_cambio() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    v_key text := TG_ARGV[0];
    v_child text := TG_ARGV[1];
    v_child_col text := TG_ARGV[2];
    v_rows text;
    v_keys integer[];
    v_ids integer[];
BEGIN
    v_rows := CASE TG_OP WHEN 'INSERT' THEN 'SELECT * FROM new_rows'
                         WHEN 'DELETE' THEN 'SELECT * FROM old_rows'
                         ELSE 'SELECT * FROM old_rows UNION ALL SELECT * FROM new_rows' END;
    EXECUTE format('SELECT array_agg(DISTINCT (to_jsonb(t) ->> %L)::integer) FROM (%s) t', v_key, v_rows)
       INTO v_keys;
    IF v_keys IS NULL THEN
        RETURN NULL;
    END IF;
    IF v_child IS NULL THEN
        PERFORM zat_pjf_lista_anotar(v_keys);
        RETURN NULL;
    ELSIF TG_OP = 'INSERT' THEN
        RETURN NULL;  -- no PJF row can name a code that did not exist
    ELSE
        -- A code table: wait for the saves in flight, and keep new ones out until this commits,
        -- so that none of them writes a row with the name this statement replaced.
        LOCK TABLE public.pjf_lista IN SHARE ROW EXCLUSIVE MODE;
        EXECUTE format('SELECT array_agg(DISTINCT id_pjf) FROM public.%I WHERE %I = ANY ($1)', v_child, v_child_col)
           INTO v_ids USING v_keys;
    END IF;
    PERFORM zat_pjf_lista_refrescar(v_ids);
    RETURN NULL;
END $$;

CREATE FUNCTION zat_pjf_lista_vaciado() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
    PERFORM zat_pjf_lista_reconstruir();
    RETURN NULL;
END $$;

-- A trigger with transition tables takes one event, so each table gets three.
DO $$
DECLARE
    t record;
    v_args text;
BEGIN
    FOR t IN SELECT * FROM (VALUES
            ('pjf', 'id_pjf', NULL, NULL),
            ('relacion', 'id_pjf', NULL, NULL),
            ('registros_pjf', 'id_pjf', NULL, NULL),
            ('direccion', 'id_pjf', NULL, NULL),
            ('comunicaciones', 'id_pjf', NULL, NULL),
            ('estados_pjf', 'id_pjf', NULL, NULL),
            ('actividades_pjf', 'id_pjf', NULL, NULL),
            ('tipo_relacion', 'id_tipo_relacion', 'relacion', 'id_tipo_relacion'),
            ('tipo_registro', 'id_tipo_registro', 'registros_pjf', 'id_tipo_registro'),
            ('tipo_direccion', 'id_tipo_direccion', 'direccion', 'id_tipo_direccion'),
            ('paises', 'id_pais', 'direccion', 'id_pais'),
            ('provincias', 'id_provincia', 'direccion', 'id_provincia'),
            ('localidades', 'id_localidad', 'direccion', 'id_localidad'),
            ('tipo_comunicacion', 'id_tipo_comunicacion', 'comunicaciones', 'id_tipo_comunicacion'),
            ('tipos_de_estados', 'id_estado', 'estados_pjf', 'id_tipo_estado'),
            ('tipo_actividad', 'id_actividad', 'actividades_pjf', 'id_actividad'))
        AS v(tabla, clave, hija, columna)
    LOOP
        v_args := format('%L', t.clave) || CASE WHEN t.hija IS NULL THEN ''
                                                ELSE format(', %L, %L', t.hija, t.columna) END;
        EXECUTE format('CREATE TRIGGER %I AFTER INSERT ON %I REFERENCING NEW TABLE AS new_rows '
                       'FOR EACH STATEMENT EXECUTE FUNCTION zat_pjf_lista_cambio(%s)',
                       t.tabla || '_lista_ins', t.tabla, v_args);
        EXECUTE format('CREATE TRIGGER %I AFTER UPDATE ON %I REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows '
                       'FOR EACH STATEMENT EXECUTE FUNCTION zat_pjf_lista_cambio(%s)',
                       t.tabla || '_lista_upd', t.tabla, v_args);
        EXECUTE format('CREATE TRIGGER %I AFTER DELETE ON %I REFERENCING OLD TABLE AS old_rows '
                       'FOR EACH STATEMENT EXECUTE FUNCTION zat_pjf_lista_cambio(%s)',
                       t.tabla || '_lista_del', t.tabla, v_args);
        EXECUTE format('CREATE TRIGGER %I AFTER TRUNCATE ON %I '
                       'FOR EACH STATEMENT EXECUTE FUNCTION zat_pjf_lista_vaciado()',
                       t.tabla || '_lista_trunc', t.tabla);
    END LOOP;
END $$;

ANALYZE pjf_lista;
