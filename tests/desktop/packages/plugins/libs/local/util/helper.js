'local-helper';
