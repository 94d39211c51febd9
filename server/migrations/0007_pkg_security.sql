-- PKG_SECURITY: sign-in and user administration. Passwords are stored as the client sends
-- them (an Argon2id string); an empty one means "must choose a new password".
CREATE SCHEMA pkg_security;

-- Finds an active user by name (not case-sensitive) and answers its id, name, profile and stored password.
CREATE FUNCTION pkg_security.ingreso_usuario(
    in_username varchar,
    OUT ejecuto_correctamente integer,
    OUT id integer,
    OUT name varchar,
    OUT perfil integer,
    OUT pass varchar,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    SELECT p.id_pjf, p.nombre, p.id_perfil, coalesce(p.clave, '')
      INTO id, name, perfil, pass
      FROM pjf p
     WHERE upper(trim(p.usuario)) = upper(trim(in_username)) AND p.deleted = 0;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Usuario inexistente: %', coalesce(trim(in_username), '') USING ERRCODE = 'P0002';
    END IF;
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE FUNCTION pkg_security.grabar_password(
    in_id_pjf varchar,
    in_pass varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE pjf SET clave = coalesce(trim(in_pass), '') WHERE id_pjf = pkg_util.to_id(in_id_pjf) AND deleted = 0;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe el PJF %', in_id_pjf USING ERRCODE = 'P0002';
    END IF;
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

-- Makes the PJF a system user; a name already taken by another user is refused (23505).
CREATE FUNCTION pkg_security.grabar_username(
    in_id_pjf varchar,
    in_name varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    IF coalesce(trim(in_name), '') = '' THEN
        RAISE EXCEPTION 'El nombre de usuario no puede quedar vacío' USING ERRCODE = '23502';
    END IF;
    UPDATE pjf SET usuario = trim(in_name) WHERE id_pjf = pkg_util.to_id(in_id_pjf) AND deleted = 0;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe el PJF %', in_id_pjf USING ERRCODE = 'P0002';
    END IF;
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

-- Revocation (temporal 0) removes the user's profiles; suspension (1) disables them.
CREATE FUNCTION pkg_security.revoke_user(
    in_id_pjf varchar,
    in_temporal varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM 1 FROM pjf WHERE id_pjf = pkg_util.to_id(in_id_pjf) AND usuario IS NOT NULL;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'El PJF % no es usuario del sistema', in_id_pjf USING ERRCODE = 'P0002';
    END IF;
    IF coalesce(pkg_util.to_int(in_temporal), 0) = 0 THEN
        DELETE FROM perfiles_por_usuario WHERE id_pjf = pkg_util.to_id(in_id_pjf);
    ELSE
        UPDATE perfiles_por_usuario SET estado = 0, fecha_modificacion = localtimestamp
         WHERE id_pjf = pkg_util.to_id(in_id_pjf);
    END IF;
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;
