'shared-entry';
