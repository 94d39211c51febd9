-- PKG_SECURITY: sign-in and user administration. Passwords are stored as the client sends
-- them (an Argon2id string); an empty one means "must choose a new password".
CREATE SCHEMA pkg_security;
