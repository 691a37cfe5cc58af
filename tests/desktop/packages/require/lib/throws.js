throw new Error('required script failed');
