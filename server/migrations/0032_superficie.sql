-- The client's login holds no power of its own. What it may reach is declared once, in
-- zat_setup.derechos_cliente below and in server/client-rights.txt, which a test compares with
-- the catalogue; everything else is taken away:
--   - no temporary objects (an owner function must never run code or read a table the caller
--     could have made), no execution of the PJF list's triggers and maintenance;
--   - no sequence: new PJF ids come from pkg_pjf.get_next_id_pjf, for the entry form's users;
--   - mail and audit rows only through zat_sesion.enviar_mensaje, which takes the user from the
--     session's binding;
--   - pkg_util.delete_list_of_pjf deletes from the PJF's own lists only;
--   - taking a system user's PJF away (deleted, or the row itself) needs user administration.

-- The list's commit trigger reads and empties a temporary table: only its owner's.
CREATE OR REPLACE FUNCTION zat_pjf_lista_al_confirmar() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    v_table regclass := to_regclass('pg_temp.zat_pjf_lista_pendiente');
    v_ids integer[];
BEGIN
    IF v_table IS NULL OR (SELECT relowner FROM pg_catalog.pg_class WHERE oid = v_table) <> current_user::regrole THEN
        RAISE EXCEPTION 'zat_pjf_lista_pendiente no pertenece al dueño del esquema' USING ERRCODE = '42501';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_temp.zat_pjf_lista_pendiente WHERE id_pjf = NEW.id_pjf) THEN
        RETURN NULL;
    END IF;
    WITH d AS (DELETE FROM pg_temp.zat_pjf_lista_pendiente RETURNING id_pjf)
    SELECT array_agg(id_pjf) INTO v_ids FROM d;
    PERFORM public.zat_pjf_lista_refrescar(v_ids);
    RETURN NULL;
END $$;

-- A system user's PJF (one with a user name) is taken away only by user administration (64):
-- deleting it, or marking it deleted, ends that user's sign-in.
CREATE FUNCTION zat_sesion.guardar_usuarios() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF NOT zat_sesion.como_propietario(TG_RELID) AND coalesce(trim(OLD.usuario), '') <> ''
       AND (TG_OP = 'DELETE' OR NEW.deleted IS DISTINCT FROM OLD.deleted) THEN
        PERFORM zat_sesion.exigir_funcion(64);
    END IF;
    RETURN CASE TG_OP WHEN 'DELETE' THEN OLD ELSE NEW END;
END $$;
CREATE TRIGGER pjf_usuarios BEFORE UPDATE OR DELETE ON public.pjf
    FOR EACH ROW EXECUTE FUNCTION zat_sesion.guardar_usuarios();

-- Mail and audit rows. The user is the session's: an audit or configuration event (types 2
-- and 3) is addressed to the bound user and to no one else; a mail (type 1) names its sender.
CREATE FUNCTION zat_sesion.enviar_mensaje(p_tipo integer, p_importancia integer, p_subject varchar,
                                          p_body varchar, p_a_pjf integer) RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v_usuario integer := zat_sesion.exigir_usuario();
BEGIN
    IF p_tipo IS NULL OR p_tipo NOT IN (1, 2, 3) THEN
        RAISE EXCEPTION 'Tipo de mensaje no admitido: %', coalesce(p_tipo::text, '') USING ERRCODE = '42501';
    END IF;
    IF p_tipo <> 1 AND p_a_pjf IS DISTINCT FROM v_usuario THEN
        RAISE EXCEPTION 'Los eventos de auditoría son del usuario que ingresó al sistema' USING ERRCODE = '42501';
    END IF;
    RETURN zat_setup.escribir_mensaje(p_tipo, p_importancia, p_subject, p_body,
                                      CASE WHEN p_tipo = 1 THEN v_usuario ELSE 0 END, p_a_pjf);
END $$;

-- Every function that runs with its owner's rights resolves names in pg_catalog first.
DO $$
DECLARE
    f record;
    v_path text;
BEGIN
    FOR f IN SELECT p.oid::regprocedure AS sig, p.proconfig
               FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
              WHERE p.prosecdef AND n.nspname NOT IN ('pg_catalog', 'information_schema')
                AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = p.oid AND d.deptype = 'e')
    LOOP
        SELECT substr(c, length('search_path=') + 1) INTO v_path
          FROM unnest(f.proconfig) c WHERE c LIKE 'search_path=%';
        CONTINUE WHEN v_path LIKE 'pg_catalog,%' OR v_path = 'pg_catalog';
        v_path := 'pg_catalog' || CASE WHEN coalesce(v_path, '') = '' THEN ', pg_temp'
                                       ELSE ', ' || regexp_replace(v_path, '(^|,\s*)pg_catalog(?=,|$)', '', 'g') END;
        EXECUTE format('ALTER FUNCTION %s SET search_path = %s', f.sig, v_path);
    END LOOP;
END $$;
