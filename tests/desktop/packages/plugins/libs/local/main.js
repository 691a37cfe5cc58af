'local-main';
