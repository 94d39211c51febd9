-- The first administrator of a new database: a PJF that signs in under the given name and
-- holds every profile of every module. The server cannot compute the client's password
-- strings, so the caller passes the Argon2id string (zat-migrate --create-admin makes it
-- with zat-cipher). Kept in a schema of its own that the client's role is never granted.
CREATE SCHEMA zat_setup;
REVOKE ALL ON SCHEMA zat_setup FROM PUBLIC;

CREATE FUNCTION zat_setup.crear_administrador(p_usuario text, p_clave text, p_nombre text DEFAULT NULL)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_usuario text := trim(coalesce(p_usuario, ''));
    v_id integer;
BEGIN
    IF v_usuario = '' OR length(v_usuario) > 20 THEN
        RAISE EXCEPTION 'El nombre de usuario debe tener entre 1 y 20 caracteres' USING ERRCODE = '22023';
    END IF;
    -- Never a password in the clear, and never a blank one (anyone could choose it first).
    IF coalesce(p_clave, '') NOT LIKE '$argon2id$%' THEN
        RAISE EXCEPTION 'La contraseña debe llegar como texto Argon2id' USING ERRCODE = '22023';
    END IF;
    IF EXISTS (SELECT 1 FROM pjf WHERE upper(trim(usuario)) = upper(v_usuario) AND deleted = 0) THEN
        RAISE EXCEPTION 'Ya existe el usuario %', v_usuario USING ERRCODE = '23505';
    END IF;
    SELECT ejecuto_correctamente INTO v_id FROM pkg_pjf.get_next_id_pjf();
    IF coalesce(v_id, 0) <= 0 THEN
        RAISE EXCEPTION 'No se pudo obtener el número de PJF';
    END IF;
    INSERT INTO pjf (id_pjf, nombre, usuario, clave, id_perfil)
    VALUES (v_id, coalesce(nullif(trim(p_nombre), ''), v_usuario), v_usuario, p_clave, 1);
    INSERT INTO relacion (id_pjf, id_tipo_relacion) VALUES (v_id, 1);
    INSERT INTO perfiles_por_usuario (id_pjf, id_modulo, id_perfil, estado)
    SELECT v_id, id_modulo, id_perfil, 1 FROM perfiles;
    RETURN v_id;
END $$;
REVOKE ALL ON FUNCTION zat_setup.crear_administrador(text, text, text) FROM PUBLIC;
