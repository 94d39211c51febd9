-- The master account of the demo's application file (MASTER_USERNAME maestro, MASTER_PASSWORD
-- Maestro2026): its password as the server checks it, crypto_pwhash_str("Maestro2026").
SELECT zat_setup.fijar_clave_maestro('$argon2id$v=19$m=65536,t=2,p=1$8Y+s8OGzK8KIg6C7XUidlQ$hEvdpEcC7ZEZvXuiSNZo9UaOY81FtzXgLFtZy4kcdF8');
