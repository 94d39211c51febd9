-- What the client's login role may do. The role is shared by every workstation, so the rights
-- are the server's: writes are allowed only to a session bound to a user (0030) who holds the
-- function the write belongs to, password strings are readable by no client role, and the
-- audit trail can be added to but never changed. zat_setup.derechos_cliente(role) gives a role
-- this set; `zat-migrate --grant ROLE` calls it after every upgrade.

-- The function (any of them) a write to each table belongs to. A table of the schema that is
-- not named here is a code table, written by the table editors (61 or 140); one named with an
-- empty list is not written by the client at all.
CREATE TABLE zat_setup.escritura_por_tabla (
    tabla     name PRIMARY KEY,
    funciones integer[] NOT NULL
);
INSERT INTO zat_setup.escritura_por_tabla (tabla, funciones) VALUES
    -- PJF entry form and its lists
    ('pjf', '{61}'), ('relacion', '{61}'), ('registros_pjf', '{61}'), ('actividades_pjf', '{61}'),
    ('direccion', '{61}'), ('comunicaciones', '{61}'), ('familiares', '{61}'), ('empleados', '{61}'),
    ('fotos_pjf', '{61}'), ('estados_pjf', '{61}'), ('capacitaciones_empleado', '{61}'),
    ('inter_relaciones', '{61}'), ('pjf_cond_facturacion', '{61}'), ('pjf_escalas_honorarios', '{61}'),
    -- security manager
    ('perfiles', '{64}'), ('funciones_por_perfil', '{64}'), ('reportes_por_perfil', '{64}'),
    ('perfiles_por_usuario', '{64}'),
    -- vouchers and movements (a debit note bills movements, and its voiding frees them)
    ('facturas_cabecera', '{100}'), ('facturas_detalle', '{100}'), ('movimientos', '{110,100}'),
    -- articles
    ('items_a_facturar', '{140}'), ('items_por_tipo_comprobante', '{140}'),
    -- read only for the client: the menu, reports, saved queries, message types, versions
    ('modulos', '{}'), ('funciones', '{}'), ('reportes', '{}'), ('tipos_de_mensajes', '{}'),
    ('consultas', '{}'), ('consultas_filtros', '{}'), ('tipos_de_consultas', '{}'),
    ('alias_de_campos', '{}'), ('zat_schema_version', '{}'),
    -- kept by the server's own triggers from the PJF's tables
    ('pjf_lista', '{}');

-- Whether the connection is the schema owner's own (migrations, maintenance): it is not the
-- client's and its statements are not checked. The login role cannot be changed by a client.
CREATE FUNCTION zat_sesion.es_propietario() RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    RETURN pg_has_role(session_user, (SELECT nspowner FROM pg_namespace WHERE nspname = 'zat_sesion'), 'MEMBER');
END $$;

-- Raises 42501 unless the bound user holds one of the functions; the owner's own connection
-- passes.
CREATE FUNCTION zat_sesion.exigir_funcion(VARIADIC p_funciones integer[]) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF zat_sesion.es_propietario() THEN
        RETURN;
    END IF;
    PERFORM zat_sesion.exigir_usuario();
    IF NOT EXISTS (SELECT 1 FROM unnest(p_funciones) f WHERE zat_sesion.tiene_funcion(f)) THEN
        RAISE EXCEPTION 'El usuario no tiene permiso para esta operación (función %)',
            array_to_string(p_funciones, ' o ') USING ERRCODE = '42501';
    END IF;
END $$;

-- Whether the statement runs with the rights of the table's owner: a migration, or one of the
-- owner's SECURITY DEFINER functions, which check for themselves.
CREATE FUNCTION zat_sesion.como_propietario(p_tabla oid) RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    RETURN pg_has_role(current_user, (SELECT relowner FROM pg_class WHERE oid = p_tabla), 'MEMBER');
END $$;

-- Statement guard of a table the client writes: the table owner (migrations and the owner's
-- own functions, which check for themselves) passes; anyone else needs a bound user holding
-- one of the functions given as the trigger's arguments.
CREATE FUNCTION zat_sesion.guardar_escritura() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF NOT zat_sesion.como_propietario(TG_RELID) THEN
        PERFORM zat_sesion.exigir_funcion(VARIADIC TG_ARGV::integer[]);
    END IF;
    RETURN NULL;
END $$;

-- Password strings and user names change only through pkg_security, which checks who asks.
CREATE FUNCTION zat_sesion.guardar_credenciales() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF zat_sesion.como_propietario(TG_RELID) THEN
        RETURN NEW;
    END IF;
    IF (TG_OP = 'INSERT' AND (coalesce(trim(NEW.clave), '') <> '' OR coalesce(trim(NEW.usuario), '') <> ''))
       OR (TG_OP = 'UPDATE' AND (NEW.clave IS DISTINCT FROM OLD.clave OR NEW.usuario IS DISTINCT FROM OLD.usuario)) THEN
        RAISE EXCEPTION 'La contraseña y el nombre de usuario se cambian solo desde la administración de usuarios'
            USING ERRCODE = '42501';
    END IF;
    RETURN NEW;
END $$;

-- Mail: a user changes only the read and deleted marks of mail addressed to them (the column
-- rights allow no other column); audit and configuration events are never changed.
CREATE FUNCTION zat_sesion.guardar_mensajes() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF zat_sesion.como_propietario(TG_RELID) THEN
        RETURN NEW;
    END IF;
    IF OLD.id_tipo_de_mensaje <> 1 THEN
        RAISE EXCEPTION 'Los eventos de auditoría no se modifican' USING ERRCODE = '42501';
    END IF;
    IF OLD.a_pjf IS DISTINCT FROM zat_sesion.exigir_usuario() THEN
        RAISE EXCEPTION 'Solo puede marcar el correo dirigido a usted' USING ERRCODE = '42501';
    END IF;
    RETURN NEW;
END $$;

CREATE TRIGGER pjf_credenciales BEFORE INSERT OR UPDATE ON public.pjf
    FOR EACH ROW EXECUTE FUNCTION zat_sesion.guardar_credenciales();
CREATE TRIGGER mensajes_marcas BEFORE UPDATE ON public.mensajes
    FOR EACH ROW EXECUTE FUNCTION zat_sesion.guardar_mensajes();

-- The PJF list holds one row per PJF and relation, all readable by any signed-in user: its
-- view reads the table with the owner's rights and lets rows through to a bound session (or
-- the owner's own) only. Row-level security would do the same, but under it the browser's
-- searches (LIKE, upper(), which are not leakproof) could not use the list's indexes. The
-- check has no column in it, so the server decides it once, before it reads any row.
CREATE OR REPLACE VIEW public.vw_pjf AS
    SELECT * FROM public.pjf_lista
     WHERE (SELECT zat_sesion.usuario() IS NOT NULL OR zat_sesion.es_propietario());
ALTER VIEW public.vw_pjf SET (security_invoker = false);

-- The next free id of a max+1 insert is looked for among every row, also those a session
-- cannot read.
ALTER FUNCTION public.zat_next_free_id() SECURITY DEFINER SET search_path = pg_catalog, pg_temp;

-- The renamed bodies are reached only through the checked writers.
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA zat_setup FROM PUBLIC;
